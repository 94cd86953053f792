#include "questionnaire/dialogue.h"

int main() { return questionnaire::runQuestionnaire(); }
