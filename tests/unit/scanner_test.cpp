// Tokens, keyword matching and the error reporter's layout.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "expr/scanner.h"

namespace {

// The token texts of a line, or the error text when scanning fails.
std::vector<std::string> scan(const std::string &line) {
    // The line goes into the global because scan_line can change it, as when it adds a missing
    // closing quote, and because token_text works on the line last scanned. The two flags stand
    // for a typed line still on the screen, so an error prints its caret without printing the line
    // again.
    command_line = line;
    interactive_input = 1;
    prompt_line_visible = 1;
    token_count = scan_line(command_line);
    std::vector<std::string> out;
    for (int i = 0; i < token_count; ++i) out.push_back(token_text(i));
    return out;
}

// Returns what was printed before command_abort, or "no error", so that a line which unexpectedly
// scans shows up clearly in the failed comparison.
std::string scan_error(const std::string &line) {
    testing::internal::CaptureStderr();
    try {
        scan(line);
    } catch (const command_abort &) {
        return testing::internal::GetCapturedStderr();
    }
    testing::internal::GetCapturedStderr();
    return "no error";
}

using tokens = std::vector<std::string>;

TEST(Scanner, SplitsOperatorsAndNames) {
    EXPECT_EQ(scan("a=b==c"), (tokens{"a", "=", "b", "==", "c"}));
    // Outside braces a minus sign is a token of its own, not part of the number.
    EXPECT_EQ(scan("x**-2"), (tokens{"x", "**", "-", "2"}));
    EXPECT_EQ(scan("a!=b =!c"), (tokens{"a", "!=", "b", "=", "!", "c"}));
    // The longest operator is taken from the left, so three ampersands give && and then &.
    EXPECT_EQ(scan("a&&&b"), (tokens{"a", "&&", "&", "b"}));
    EXPECT_EQ(scan("a||b|c <= >= < >"), (tokens{"a", "||", "b", "|", "c", "<=", ">=", "<", ">"}));
    EXPECT_EQ(scan("2x"), (tokens{"2", "x"}));
    // A second point ends the number and starts the next one.
    EXPECT_EQ(scan("1.5.3"), (tokens{"1.5", ".3"}));
    EXPECT_EQ(scan("_a1 b_2"), (tokens{"_a1", "b_2"}));
}

TEST(Scanner, EmptyLinesAndComments) {
    EXPECT_TRUE(scan("").empty());
    // The entry after the last token marks where scanning stopped: past the blanks, or at the # of
    // a comment. In "a # b" that is position 2, with length 0.
    EXPECT_EQ(token_table[0].start, 0);
    EXPECT_TRUE(scan("   \t ").empty());
    EXPECT_EQ(token_table[0].start, 5);
    EXPECT_TRUE(scan("# all comment").empty());
    EXPECT_EQ(token_table[0].start, 0);
    EXPECT_EQ(scan("a # b"), (tokens{"a"}));
    EXPECT_EQ(token_table[1].start, 2);
    EXPECT_EQ(token_table[1].length, 0);
}

TEST(Scanner, Numbers) {
    // 32767 is the largest 16-bit integer. A constant with a point is stored as CMPLX, so 32768.0
    // does not overflow, and a lone point reads as 0.
    scan("32767 32768.0 3e4 1.e5 . 2.");
    ASSERT_EQ(token_count, 6);
    EXPECT_EQ(token_table[0].constant.kind, INTEGER);
    EXPECT_EQ(token_table[0].constant.integer_value, 32767);
    EXPECT_EQ(token_table[1].constant.kind, CMPLX);
    EXPECT_EQ(token_table[1].constant.re, 32768.0);
    EXPECT_EQ(token_table[2].constant.re, 30000.0);
    EXPECT_EQ(token_table[3].constant.re, 100000.0);
    EXPECT_EQ(token_table[4].constant.re, 0.0);
    EXPECT_EQ(token_table[5].constant.re, 2.0);
    EXPECT_FALSE(token_is_name(0));
    EXPECT_TRUE(token_is_number(0));
}

TEST(Scanner, ComplexConstants) {
    scan("{1,2} { -1.5 , 2 }");
    ASSERT_EQ(token_count, 2);
    // The whole constant, braces included, is one token; blanks and a sign are allowed inside it.
    EXPECT_EQ(token_table[0].length, 5);
    EXPECT_EQ(token_table[0].constant.re, 1.0);
    EXPECT_EQ(token_table[0].constant.im, 2.0);
    EXPECT_EQ(token_table[1].constant.re, -1.5);
    EXPECT_EQ(token_table[1].constant.im, 2.0);
}

TEST(Scanner, Strings) {
    scan("'a\"b' \"c#d\"");
    ASSERT_EQ(token_count, 2);
    EXPECT_TRUE(token_is_string(0));
    EXPECT_EQ(copy_quoted_token(0), "a\"b");
    EXPECT_EQ(copy_quoted_token(1), "c#d");
    // The missing quote is added to command_line itself, so the token is 5 long: abc and both
    // quotes.
    scan("print \"abc");
    EXPECT_EQ(command_line, "print \"abc\"");
    EXPECT_EQ(token_table[1].length, 5);
}

TEST(Scanner, StopsAfter400Tokens) {
    std::string line;
    for (int i = 0; i < 450; ++i) line += "a ";
    scan(line);
    EXPECT_EQ(token_count, 400);
    // Each "a " takes two characters, so the last token stored, number 399, is at 798 and scanning
    // stops at 799. The table needs one entry beyond the 400 tokens for this end mark.
    EXPECT_EQ(token_table[400].start, 799);   // the first character not scanned
}

TEST(Scanner, ErrorsPutTheCaretUnderTheToken) {
    // The caret's column is the 9 characters of the prompt plus the offset in the line: the $ in
    // "print 1 $ 2" is at 8, which gives 17 blanks. A tab in the line is repeated as a tab so that
    // the caret still lines up.
    struct {
        const char *line, *error;
    } cases[] = {
        {"print 1 $ 2", "                 ^\n         invalid character\n\n"},
        {"print 32768", "               ^\n         integer overflow; change to floating point\n\n"},
        {"print 1e+x", "                  ^\n         expecting exponent\n\n"},
        {"p {1 2}", "           ^\n         invalid complex constant\n\n"},
        {"\tx $", "         \t  ^\n         invalid character\n\n"},
    };
    for (auto &c : cases) EXPECT_EQ(scan_error(c.line), c.error) << c.line;
    std::string sub = scan_error("a `ls`");
    EXPECT_NE(sub.find("substitution not supported by "), std::string::npos);
}

TEST(Scanner, ErrorInACommandFileReprintsTheLine) {
    command_line = "print 1 $ 2";
    // With no prompt line on the screen, the reporter first prints the prompt and the line itself,
    // since the caret would otherwise point at nothing. Input that is not interactive also adds
    // the file name and line number to the message.
    interactive_input = 0;
    prompt_line_visible = 0;
    current_load_file_name = "a.dem";
    input_line_number = 3;
    testing::internal::CaptureStderr();
    EXPECT_THROW(token_count = scan_line(command_line), command_abort);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\nquenlow> print 1 $ 2\n                 ^\n         \"a.dem\", line 3: invalid character\n\n");
    // Without a file name only the line number is left, and token -1 leaves out both the caret and
    // the reprinted line.
    current_load_file_name = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_THROW(report_error_at_token("no caret", -1), command_abort);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "         line 3: no caret\n\n");
    interactive_input = 1;
}

TEST(Scanner, AbbreviationRule) {
    // The part before the $ is required and the rest may be cut short anywhere, but what is typed
    // must be a prefix of the whole word. So "re" is too short for rep$lot, "replots" too long,
    // and "pt" departs from the word. A pattern without $ needs the full word, and a number token
    // does not match even its own text.
    scan("p pl plot plots plx pt rep re replot replots s 3");
    EXPECT_TRUE(token_matches_abbrev(0, "p$lot"));
    EXPECT_TRUE(token_matches_abbrev(1, "p$lot"));
    EXPECT_TRUE(token_matches_abbrev(2, "p$lot"));
    EXPECT_FALSE(token_matches_abbrev(3, "p$lot"));
    EXPECT_FALSE(token_matches_abbrev(4, "p$lot"));
    EXPECT_FALSE(token_matches_abbrev(5, "p$lot"));
    EXPECT_TRUE(token_matches_abbrev(6, "rep$lot"));
    EXPECT_FALSE(token_matches_abbrev(7, "rep$lot"));
    EXPECT_TRUE(token_matches_abbrev(8, "rep$lot"));
    EXPECT_FALSE(token_matches_abbrev(9, "rep$lot"));
    EXPECT_FALSE(token_matches_abbrev(10, "se$t"));
    EXPECT_FALSE(token_matches_abbrev(11, "3"));
    EXPECT_TRUE(token_matches_abbrev(2, "plot"));
    EXPECT_FALSE(token_matches_abbrev(1, "plot"));
    EXPECT_FALSE(token_matches_abbrev(12, "p$lot"));   // the end entry
}

TEST(Scanner, DefinitionsAndCopies) {
    scan("f(x,y)=x");
    EXPECT_TRUE(starts_definition(0));
    scan("a = 1");
    EXPECT_TRUE(starts_definition(0));
    // Each parameter must be a name, and an = must follow the closing parenthesis.
    scan("f(x,1)=x");
    EXPECT_FALSE(starts_definition(0));
    scan("f(x)");
    EXPECT_FALSE(starts_definition(0));
    std::string name(60, 'n');
    scan(name + " + b");
    EXPECT_EQ(token_table[0].length, 60);
    // The copy is cut at 50 characters, while the token keeps its full length of 60.
    EXPECT_EQ(copy_token_name(0), std::string(50, 'n'));
    scan("title  'x y'  z");
    // The span is copied from the line as typed, with the two blanks between the tokens and the
    // quotes; dup_quoted_token_span drops the quotes.
    EXPECT_EQ(copy_token_span(0, 1), "title  'x y'");
    std::string s;
    dup_quoted_token_span(s, 1, 1);
    EXPECT_EQ(s, "x y");
    // The blank is inside the quoted token, so the search covers more than its first character.
    EXPECT_TRUE(token_has_char(1, ' '));
    EXPECT_FALSE(token_has_char(2, ' '));
}

TEST(Scanner, TextFunctions) {
    std::string s = "  Hello \t World  ";
    // Each run of blanks and tabs becomes one blank, at the ends too, so the text is not trimmed.
    squeeze_blanks(s);
    EXPECT_EQ(s, " Hello World ");
    fold_to_lower(s);
    EXPECT_EQ(s, " hello world ");
}

}  // namespace
