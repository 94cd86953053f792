#include "questionnaire/dialogue.h"

#include <array>
#include <string_view>

#include "console/console_channel.h"
#include "questionnaire/answers.h"
#include "questionnaire/classification.h"

namespace questionnaire {
namespace {

// Which of the answers a question fills in.
using AnswerField = std::int16_t Answers::*;

struct Question {
    AnswerField field;
    std::string_view prompt;
};

constexpr std::array<Question, 4> questions = {{
    {&Answers::truth, "The religion has a view of truth; express it as 1 , 2 , 3 , or 4 : "},
    {&Answers::history, "The religion has a view of history; express it as 1, 2, 3, or 4:"},
    {&Answers::miracle, "The religion has a view of miracle; express it as 1, 2, 3, or 4:"},
    {&Answers::resurrection, "The religion has a view of death and resurrection; express it as 1, 2, or 3:"},
}};

constexpr std::string_view closingText = "  Hit return key to end programme.";

}  // namespace

std::int32_t runQuestionnaire(console::StandardStreams& streams) {
    console::ConsoleChannel channel;
    channel.open(streams);
    Answers answers;

    for (const Question& question : questions) {
        // The prompt shows the answer's current value, which is still 0.
        channel.writeText(question.prompt);
        channel.writeInteger(answers.*question.field);
        channel.endLine();
        // Only the low 16 bits are kept, as a signed value.
        answers.*question.field = static_cast<std::int16_t>(channel.readInteger());
        channel.skipLine();
    }

    // Verdict and closing text share one line.
    channel.writeText(verdictText(classify(answers)));
    channel.endWrite();
    channel.writeText(closingText);
    channel.endLine();

    channel.skipLine();  // the wait for the return key
    channel.closeChannel();
    return 0;
}

std::int32_t runQuestionnaire() { return runQuestionnaire(console::prepareStandardStreams()); }

}  // namespace questionnaire
