#pragma once

// Whole runs of the program: the bytes typed and the exact bytes it must
// write. Shared by the in-process dialogue tests and by the tests that start
// the built executable, on any platform.

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace dialogue_cases {

inline const std::string prompt1 = "The religion has a view of truth; express it as 1 , 2 , 3 , or 4 : 0\r\n";
inline const std::string prompt2 = "The religion has a view of history; express it as 1, 2, 3, or 4:0\r\n";
inline const std::string prompt3 = "The religion has a view of miracle; express it as 1, 2, 3, or 4:0\r\n";
inline const std::string prompt4 = "The religion has a view of death and resurrection; express it as 1, 2, or 3:0\r\n";
inline const std::string prompts = prompt1 + prompt2 + prompt3 + prompt4;

// The eleven verdicts' texts, each with its name, in the order of
// questionnaire::Verdict: the one copy the tests hold.
struct VerdictText {
    const char* name;
    const char* text;
};
inline const std::vector<VerdictText> verdicts = {
    {"Mormonism", "Mormonism fails for want of objective proof."},
    {"JudaismIslam", "Judaism and Islam fail for want of objective proof."},
    {"UnidentifiedHistorical",
     "*** Unidentified non-Christian religious position having historical focus but no adequate proof of its claims."},
    {"Buddhism", "Buddhism, whether Hinayana or Mahayana, fails for lack of adequate proof of its claims."},
    {"Bahai", "Bahai fails for lack of objective proof."},
    {"LiberalismNewAge",
     "Religious liberalism, scientific rationalism, and the New Age fail for want of objective proof."},
    {"UnidentifiedIrrational", "*** Unidentified non-Christian religious position of an irrational character."},
    {"RomanCatholicism", "Roman Catholicism provides a less than adequate Christian theology."},
    {"Existential", "Existential varieties of Christianity neglect its essential character as objective truth."},
    {"BiblicalChristian",
     "This is the true, biblical Christian faith, objectively established by Jesus Christ Himself."},
    {"UnidentifiedChristian", " * * * Unidentified, and probably doubtful, Christian theological position . "},
};
// A name that is no verdict's gives words that no output holds, which the
// failing comparison then shows.
inline std::string verdict(const char* name) {
    for (const VerdictText& v : verdicts)
        if (std::strcmp(v.name, name) == 0) return v.text;
    return std::string("(no verdict is named ") + name + ")";
}

// What follows the verdict's text on its line, written by a write of its own.
inline const std::string closing = "  Hit return key to end programme.\r\n";
inline std::string verdictLine(const std::string& text) { return text + closing; }

inline const std::string biblical = verdictLine(verdict("BiblicalChristian"));
inline const std::string historical = verdictLine(verdict("UnidentifiedHistorical"));
inline const std::string irrational = verdictLine(verdict("UnidentifiedIrrational"));
inline const std::string christian = verdictLine(verdict("UnidentifiedChristian"));

// The standard run's answers, which give the biblical Christian verdict,
// and the return key that ends the run.
inline const std::string standardAnswers = "1\n1\n1\n2\n\n";

struct Case {
    const char* name;
    std::string input;
    std::string output;
    // Made only of whole LF-ended lines of plain text, so a terminal's line
    // discipline passes it on unchanged.
    bool terminalSafe;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

inline const std::vector<Case> cases = {
    {"Standard", standardAnswers, prompts + biblical, true},
    {"CrLfLines", "1\r\n1\r\n1\r\n2\r\n\r\n", prompts + biblical, false},
    {"SeveralTokensOnALine", "1 2 3 4\n1\n1\n2\n\n", prompts + biblical, true},
    {"BlankLinesArePassedOver", "\n   \n1\n\n1\n1\n \t\n2\n\n", prompts + biblical, true},
    {"BadSecondAnswer", "1\nabc\n1\n1\n\n", prompt1 + prompt2, true},
    {"BadFirstAnswer", "2147483648\n1\n1\n1\n\n", prompt1, true},
    // Each answer is 1 only in its low 16 bits: kept whole or saturated, none would be.
    {"SixteenBitAnswers", "65537\n$10001\n-65535\n2\n\n", prompts + biblical, true},
    {"SixteenBitLiberalism", "2\n3\n4\n196611\n\n", prompts + verdictLine(verdict("LiberalismNewAge")), true},
    {"NulIsASeparator", std::string("\0", 1) + standardAnswers, prompts + biblical, false},
    {"AllZeros", "0\n0\n0\n0\n\n", prompts + irrational, true},
    {"Mormonism", "1\n1\n3\n1\nanything at all\n", prompts + verdictLine(verdict("Mormonism")), true},
    {"EndMarkerLine", "1\n1\n\x1a\n5\n", prompts + historical, false},
    {"EndMarkerAfterDigit", "1\n1\n1\x1a\n", prompts + historical, false},
    {"InputEndsAfterTwoAnswers", "2\n3\n", prompts + irrational, false},
    {"InputEndsAfterOnesAndOnes", "1\n1\n", prompts + historical, false},
    {"NoInputAtAll", "", prompts + irrational, false},
    {"NoFinalLineEnd", "1\n1\n2\n1", prompts + verdictLine(verdict("JudaismIslam")), false},
};

inline std::vector<Case> terminalCases() {
    std::vector<Case> safe;
    for (const Case& c : cases)
        if (c.terminalSafe) safe.push_back(c);
    return safe;
}

}  // namespace dialogue_cases
