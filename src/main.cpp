#include "questionnaire/dialogue.h"

#ifdef _WIN32
#include <windows.h>

// The system's own way to end a process with its status. The channel has
// closed the streams and nothing else is held, so the C runtime's exit path
// (atexit handlers, stdio flushing) has nothing to do, and is skipped.
int main() { ExitProcess(static_cast<UINT>(questionnaire::runQuestionnaire())); }
#else
int main() { return questionnaire::runQuestionnaire(); }
#endif
