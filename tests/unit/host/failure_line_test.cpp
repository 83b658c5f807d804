// The line a person reads first when a run goes wrong: typical mistakes of a contract author
// and of a configuration, each with the exact line it gives.
#include <string>
#include <vector>

#include "quillon_run.h"

using testrun::capture;

namespace {

const char kKeys[] = R"({"Alice": {"keys": {"ecdh": "K9gGyX8OAK8aH8Myj6djqSaXI8jbj6xPk69x2xhtbpA="}}})";
const char kMessage[] = R"({"message": "Pay Bob 10 coins"})";
const char kSigned[] =
    R"({"message":"Pay Bob 10 coins","signature":{"r":"d2tYw0FFyVU7UjX+IRpiN8SLkLR4S8bYZmCwI2rzurI=",)"
    R"("s":"9OqI2iVYblVnv935QOUp97+Do1JnDGX+ojuMq8TrQjo="}})";
// Used when a case leaves its conf empty. It has the form that the seed messages below ask for,
// hex: and then 128 digits, so the configuration is accepted and the run gets as far as the
// contract.
const std::string kSeed = "rngseed=hex:" + std::string(128, '0');

const char kSignHead[] =
    "rule check version 2.0.0\n"
    "Scenario 'ecdh': sign\n"
    "Given I am 'Alice'\n"
    "and I have my 'keys'\n";

// Which line of the log a case pins down: the last error for a contract, the first error for a
// rejected configuration, or a single notice for a run that still succeeds.
enum class Expect { LastError, FirstError, Notice };

struct Mistake {
    const char *name;
    // Empty means that the run gets kSeed instead. A case that sets its own value replaces the
    // seed altogether; the two are not joined.
    std::string conf;
    std::string contract;
    const char *keys;
    const char *data;
    Expect where;
    std::string line;  // the whole log line, prefix included
};

// Collects, in log order, the lines that begin with the prefix. A prefix found further along a
// line does not count, and a last line without a newline is still examined.
std::vector<std::string> lines_of(const std::string &text, const std::string &prefix) {
    std::vector<std::string> found;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // Without this, a text that lacks its final newline would leave end at npos, and end + 1
        // would wrap to 0 and restart the scan for good.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
        at = end + 1;
    }
    return found;
}

// Each case runs a whole contract through quillscript_exec and compares one complete log line, so
// a change to the wording, the line number or the hint shows up here.
TEST(FailureLine, Mistakes) {
    const std::string sign = kSignHead;
    const Mistake cases[] = {
        {"double quotes", "", sign + "and I have a \"string\" named \"message\"\nThen print the 'message'", kKeys,
         kMessage, Expect::LastError,
         "QUILL[E] line 5: and I have a \"string\" named \"message\": Quillscript pattern not found (given); names and "
         "values go between straight single quotes ('), not double or curly quotes"},
        {"curly quotes", "", sign + "and I have a \u2018string\u2019 named \u2018message\u2019\nThen print the 'message'",
         kKeys, kMessage, Expect::LastError,
         "QUILL[E] line 5: and I have a \u2018string\u2019 named \u2018message\u2019: Quillscript pattern not found "
         "(given); names and values go between straight single quotes ('), not double or curly quotes"},
        {"misspelled word", "", sign + "and I have a 'string' named 'message'\nWhen I create the signture of 'message'",
         kKeys, kMessage, Expect::LastError,
         "QUILL[E] line 6: When I create the signture of 'message': Quillscript pattern not found (when); did you "
         "mean: When I create the signature of ''"},
        {"object no Given read", "", sign + "When I create the signature of 'mesage'\nThen print the 'signature'", kKeys,
         kMessage, Expect::LastError,
         "QUILL[E] line 5: When I create the signature of 'mesage': Cannot find object: mesage"},
        {"comment after a statement", "", sign + "and I have a 'string' named 'message'  # the text to sign", kKeys,
         kMessage, Expect::LastError,
         "QUILL[E] line 5: and I have a 'string' named 'message'  # the text to sign: Quillscript pattern not found "
         "(given); comments take a line of their own: there are no comments after a statement"},
        {"statement of another section", "", sign + "and I create the signature of 'message'", kKeys, kMessage,
         Expect::LastError,
         "QUILL[E] line 5: and I create the signature of 'message': Quillscript pattern not found (given); this is a "
         "When statement; it belongs in the When section"},
        {"Given after When", "",
         sign + "and I have a 'string' named 'message'\nWhen I create the signature of 'message'\nGiven I have a 'string' "
                "named 'other'",
         kKeys, kMessage, Expect::LastError,
         "QUILL[E] line 7: Given I have a 'string' named 'other': Invalid transition from: when; Given statements come "
         "before the When and Then statements"},
        {"unknown first word", "", sign + "Sign the 'message'", kKeys, kMessage, Expect::LastError,
         "QUILL[E] line 5: Sign the 'message': Invalid Quillscript line; a statement begins with Given, When, Then, If, "
         "EndIf or and; settings with rule, scenarios with Scenario"},
        {"misspelled scenario", "", "rule check version 2.0.0\nScenario 'ecdhh': keys\nGiven nothing\nWhen I create the ecdh key",
         nullptr, nullptr, Expect::LastError,
         "QUILL[E] line 4: When I create the ecdh key: Quillscript pattern not found (when); there is no scenario "
         "'ecdhh'"},
        {"unknown rule", "", "rule check version 2.0.0\nrule output hex\nGiven nothing", nullptr, nullptr,
         Expect::LastError,
         "QUILL[E] line 2: rule output hex: Rule invalid; the rules are: check version, input encoding, input format, "
         "input untagged, output encoding, output format, output versioning, output ast, unknown ignore, collision "
         "ignore, caller portico-mw, set"},
        {"If without the public key", "",
         "rule check version 2.0.0\nScenario 'ecdh': verify\nGiven I have a 'string' named 'message'\nand I have a "
         "'signature'\nIf I verify the 'message' has a signature in 'signature' by 'Alice'\nThen print the string "
         "'ok'\nEndIf\nThen print the 'message'",
         nullptr, kSigned, Expect::Notice,
         "QUILL[N] line 5: If I verify the 'message' has a signature in 'signature' by 'Alice': Public key not found "
         "for: Alice (the branch is skipped)"},
        {"verbosity not a number", "verbose=abc", "Given nothing", nullptr, nullptr, Expect::FirstError,
         "QUILL[E] Invalid configuration: abc (verbose expects a number from 0 to 3)"},
        {"seed without hex:", "rngseed=" + std::string(128, '0'), "Given nothing", nullptr, nullptr, Expect::FirstError,
         "QUILL[E] Invalid integer configuration: found 128 digits without hex: (rngseed expects hex: followed by 128 "
         "hexadecimal digits)"},
        {"short seed", "rngseed=hex:" + std::string(124, '0'), "Given nothing", nullptr, nullptr, Expect::FirstError,
         "QUILL[E] Invalid length of random seed: found 124 digits after hex: (rngseed expects hex: followed by 128 "
         "hexadecimal digits)"},
        {"seed with an ellipsis", "rngseed=hex:0000\u20260000", "Given nothing", nullptr, nullptr, Expect::FirstError,
         "QUILL[E] Invalid length of random seed: found 11 characters after hex: (rngseed expects hex: followed by 128 "
         "hexadecimal digits)"},
    };
    for (const auto &c : cases) {
        // The copy must outlive the call below, which receives a pointer into it.
        std::string conf = c.conf.empty() ? kSeed : c.conf;
        auto r = capture([&] {
            return quillscript_exec(const_cast<char *>(c.contract.c_str()), const_cast<char *>(conf.c_str()),
                                    const_cast<char *>(c.keys), const_cast<char *>(c.data));
        });
        std::vector<std::string> errors = lines_of(r.err, "QUILL[E] ");
        switch (c.where) {
            case Expect::LastError:
                EXPECT_EQ(r.result, 1) << c.name;
                // back() on an empty vector is undefined, so the test has to stop here when no
                // error was logged. The plain expectations let the remaining cases run on.
                ASSERT_FALSE(errors.empty()) << c.name;
                // Earlier error lines may say anything; the one a person finds at the end of the
                // log must name the statement and the cause.
                EXPECT_EQ(errors.back(), c.line) << c.name << "\n" << r.err;
                break;
            case Expect::FirstError:
                EXPECT_EQ(r.result, 1) << c.name;
                ASSERT_FALSE(errors.empty()) << c.name;
                // For a bad configuration the cause comes first, and the errors that follow from
                // it are ignored.
                EXPECT_EQ(errors.front(), c.line) << c.name << "\n" << r.err;
                break;
            case Expect::Notice: {
                // A missing public key inside an If condition skips the branch and does not fail
                // the run, so the exit code stays 0 and the explanation is a notice.
                EXPECT_EQ(r.result, 0) << c.name;
                // The prefix includes "line " so that notices without a contract position, such as
                // the teardown one, are left out of the count below.
                std::vector<std::string> notices = lines_of(r.err, "QUILL[N] line ");
                ASSERT_EQ(notices.size(), 1u) << c.name << "\n" << r.err;
                EXPECT_EQ(notices.front(), c.line) << c.name;
                break;
            }
        }
        // Lua names a chunk loaded from a string [string "..."]. That name would point into the
        // generated wrapper and not into the contract, so it must be absent from the whole log,
        // not just from the compared line.
        EXPECT_EQ(r.err.find("[string \""), std::string::npos) << c.name << ": no internal chunk name\n" << r.err;
    }
}

// The account of a failure never shows a value of the heap: the secret key read from KEYS
// stays out of every line.
TEST(FailureLine, NoKeyMaterial) {
    std::string contract = std::string(kSignHead) + "When I create the signature of 'mesage'";
    auto r = capture([&] {
        return quillscript_exec(const_cast<char *>(contract.c_str()), nullptr, const_cast<char *>(kKeys), nullptr);
    });
    // The searches below mean something only if the run did fail and gave its account.
    EXPECT_EQ(r.result, 1);
    // A leading part of the value is enough to search for, so a shortened print of the key would
    // be found too. The hex form needs its own search, as the two encodings share no text.
    EXPECT_EQ(r.err.find("K9gGyX8OAK8aH8My"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("2bd806c97f0e00af"), std::string::npos) << r.err;  // the same key in hex
}

}  // namespace
