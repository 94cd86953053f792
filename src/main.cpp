#include "questionnaire/dialogue.h"

#ifdef _WIN32
#include <windows.h>

int main() { ExitProcess(static_cast<UINT>(questionnaire::runQuestionnaire())); }
#else
int main() { return questionnaire::runQuestionnaire(); }
#endif
