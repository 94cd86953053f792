// The whole dialogue over scripted streams. The first bytes of the fuzz
// input choose how reads are split and which read or write request fails;
// the rest is what arrives on standard input. What the program writes is
// checked against a plain model of the dialogue over the bytes that arrived.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "../dialogue_cases.h"
#include "../scripted_streams.h"
#include "console/token.h"
#include "questionnaire/classification.h"
#include "questionnaire/dialogue.h"
#include "reference_token.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const std::array<std::string, 4> prompts = {dialogue_cases::prompt1, dialogue_cases::prompt2, dialogue_cases::prompt3,
                                            dialogue_cases::prompt4};

struct Run {
    std::vector<std::string> writes;
    std::size_t readRequests = 0;
};

// The requests of a run over `input`, split into reads of `split` bytes,
// read byte by byte with no buffer: a read request is made whenever a byte
// is needed beyond what has arrived, and the input ends where it is exhausted.
Run model(const std::string& input, std::size_t split) {
    Run run;
    std::size_t pos = 0;
    std::size_t arrived = 0;
    const auto next = [&]() -> int {
        if (pos == arrived) {
            ++run.readRequests;
            arrived = std::min(input.size(), arrived + split);
            if (pos == arrived) return -1;
        }
        return static_cast<std::uint8_t>(input[pos]);
    };

    bool latched = false;
    std::array<std::int16_t, 4> answers{};
    for (std::size_t q = 0; q < 5 && !latched; ++q) {
        if (q < 4) {
            run.writes.emplace_back(prompts[q]);
            int c = next();
            while (c >= 0 && c <= 0x20 && c != 0x1A) {
                ++pos;
                c = next();
            }
            std::string token;
            while (c > 0x20) {
                token += static_cast<char>(c);
                ++pos;
                if (token.size() == console::maxTokenBytes) break;
                c = next();
            }
            if (!token.empty()) {
                const auto value = referenceToken(token);
                latched = !value;
                answers[q] = static_cast<std::int16_t>(value.value_or(0));
            }
            if (latched) break;
        } else {
            questionnaire::Answers a{answers[0], answers[1], answers[2], answers[3]};
            run.writes.emplace_back(questionnaire::verdictText(questionnaire::classify(a)));
            run.writes.push_back(dialogue_cases::closing);
        }
        // The rest of the line; after the verdict, the wait for the return key.
        for (int c = next(); c >= 0 && c != 0x1A; c = next()) {
            ++pos;
            if (c == '\n') break;
            if (c == '\r') {
                if (next() == '\n') ++pos;
                break;
            }
        }
    }
    return run;
}

bool isPrefix(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    if (part.size() > whole.size()) return false;
    for (std::size_t i = 0; i < part.size(); ++i)
        if (part[i] != whole[i]) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const std::size_t split = data[0] % 128 + 1;
    const std::size_t readFault = data[1];    // 1-based request number; 0: none
    const bool inputEnds = data[2] % 2 == 1;  // the fault is a broken pipe: nothing ever arrives again
    const std::uint32_t readCode = data[2] / 2 + 1;
    const std::size_t writeFault = data[3] % 8;
    const std::uint32_t writeCode = data[4] + 1U;
    std::string input(reinterpret_cast<const char*>(data + 5), size - 5);

    ScriptedStreams streams(input, split);
    if (readFault != 0) {
        // Requests past the input deliver nothing but still count.
        while (streams.steps.size() < readFault - 1) streams.steps.push_back({});
        streams.steps.resize(readFault - 1);
        if (!inputEnds) streams.steps.push_back({"", readCode});
        input.resize(std::min(input.size(), (readFault - 1) * split));
    }
    streams.failWriteNumber = writeFault;
    streams.failWriteCode = writeCode;

    check(questionnaire::runQuestionnaire(streams) == 0);
    check(streams.closes == 1);
    check(streams.requestsAfterFailure == 0);
    for (const std::size_t request : streams.readSizes) check(request > 0 && request <= 128);

    // The model sees the input as far as it arrived. A failed write leaves
    // the writes before it; a failed read cuts the run short somewhere.
    const Run run = model(input, split);
    std::vector<std::string> expected = run.writes;
    const bool writeFailed = writeFault != 0 && expected.size() >= writeFault;
    if (writeFailed) expected.resize(writeFault - 1);
    const bool readFailed = readFault != 0 && !inputEnds && streams.readSizes.size() >= readFault;
    if (readFailed) {
        check(isPrefix(streams.writes, expected));
    } else {
        check(streams.writes == expected);
        // Nothing is read ahead, and nothing needed goes unread.
        if (!writeFailed) check(streams.readSizes.size() == run.readRequests);
    }
    return 0;
}
