/*
 * Checks IniDocument, the text form of the save. parse reads text by lenient rules, get looks a
 * value up by section and key, set adds or replaces a value, and serialise writes the strict form
 * back. A table of small texts pins each reading rule. The write tests check that serialised text
 * parses back to the same document, even when values hold line breaks and when the save is
 * full-sized.
 */
#include <gtest/gtest.h>

#include <string>

#include "runner/files/ini_document.h"
#include "runner/services/base64.h"

namespace {

using runner::IniDocument;

struct ReadCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: missing, the default applies
};

TEST(IniRead, LenientRules) {
    const std::string crlf =
        "[OPTIONS]\r\nmusic_volume=\"NQ==\"\r\n[PROGRESS]\r\nin_level=\"MQ==\"\r\n";
    // The rows show several rules: bare values end at ; or # and lose trailing blanks, while
    // quoted values keep theirs. A quoted value closes at the line's last quote. A later repeat of
    // a key wins, and a reopened section adds to the first. The nullptr rows show that names match
    // case by case, and that keys before any section or with no name are dropped.
    const ReadCase cases[] = {
        {"CR LF", crlf, "OPTIONS", "music_volume", "NQ=="},
        {"CR LF second section", crlf, "PROGRESS", "in_level", "MQ=="},
        {"LF", "[A]\nk=\"v\"\n", "A", "k", "v"},
        {"lone CR", "[A]\rk=\"v\"\r", "A", "k", "v"},
        {"no final line end", "[A]\nk=\"v\"", "A", "k", "v"},
        {"byte-order mark", "\xEF\xBB\xBF[A]\r\nk=\"v\"\r\n", "A", "k", "v"},
        {"comments", "; c\r\n[A]\r\n# k=\"no\"\r\n;k=\"no\"\r\nk=\"v\"\r\n", "A", "k", "v"},
        {"blanks and tabs", " [ A ] \n \t k \t = \t \"v\" \t\n", "A", "k", "v"},
        {"single quotes", "[A]\nk='v'\n", "A", "k", "v"},
        {"bare value", "[A]\nk=v w  \n", "A", "k", "v w"},
        {"bare value, comment", "[A]\nk=MQ== ; note\n", "A", "k", "MQ=="},
        {"bare value, hash", "[A]\nk=MQ==#note\n", "A", "k", "MQ=="},
        {"quoted keeps blanks and ;", "[A]\nk=\" a;b \"\n", "A", "k", " a;b "},
        {"quote inside quotes", "[A]\nk=\"say \"hi\"\"\n", "A", "k", "say \"hi\""},
        {"unclosed quote", "[A]\nk=\"abc\n", "A", "k", "abc"},
        {"empty value", "[A]\nk=\n", "A", "k", ""},
        {"empty quotes", "[A]\nk=\"\"\n", "A", "k", ""},
        {"= in value", "[A]\nk=\"MQ==\"\n", "A", "k", "MQ=="},
        {"last of a repeated key", "[A]\nk=\"1\"\nk=\"2\"\n", "A", "k", "2"},
        {"repeated section continues", "[A]\nk=\"1\"\n[B]\n[A]\nj=\"2\"\n", "A", "k", "1"},
        {"repeated section adds", "[A]\nk=\"1\"\n[B]\n[A]\nj=\"2\"\n", "A", "j", "2"},
        {"names are exact", "[A]\nk=\"v\"\n", "a", "k", nullptr},
        {"missing section", crlf, "SOUND", "music_volume", nullptr},
        {"missing key", crlf, "OPTIONS", "fullscreen", nullptr},
        {"key in other section", crlf, "PROGRESS", "music_volume", nullptr},
        {"key before any section", "k=\"v\"\n[A]\n", "A", "k", nullptr},
        // A section line that lost its "]" still starts its section: its keys stay its own.
        {"[ without ]", "[A]\n[B\nk=\"v\"\n", "B", "k", "v"},
        {"[ without ], the section before", "[A]\n[B\nk=\"v\"\n", "A", "k", nullptr},
        {"line without =", "[A]\nnonsense\nk=\"v\"\n", "A", "k", "v"},
        {"empty key", "[A]\n=\"v\"\n", "A", "", nullptr},
        {"empty file", "", "A", "k", nullptr},
        {"binary junk around",
         std::string("\x00\xFF\x01\n[A]\n", 8) + "\x80\x81=\x82\nk=\"v\"\n\x00\x00", "A", "k", "v"},
    };
    // c.name tags each failure with its row.
    for (const ReadCase& c : cases) {
        const IniDocument doc = IniDocument::parse(c.text);
        const auto value = doc.get(c.section, c.key);
        if (c.expected == nullptr) {
            EXPECT_FALSE(value.has_value()) << c.name;
        } else {
            // On a miss, ASSERT ends the test, so *value is never read from an empty optional.
            ASSERT_TRUE(value.has_value()) << c.name;
            EXPECT_EQ(*value, c.expected) << c.name;
        }
    }
    // The NUL case: the value is kept byte for byte.
    const IniDocument nul = IniDocument::parse(std::string("[A]\nk=\"a\0b\"\n", 12));
    EXPECT_EQ(nul.get("A", "k"), std::string_view("a\0b", 3));
}

// The parsed file comes back in the written form. The mark and the comment line are gone and the
// blanks around the key and value are trimmed. Every value is quoted and lines end in CR LF. New
// keys follow the existing ones in the order set, and a new section follows the old one.
TEST(IniWrite, SaveFileForm) {
    IniDocument doc = IniDocument::parse("\xEF\xBB\xBF; old\n[OPTIONS]\n music_volume = NQ== \n");
    doc.set("OPTIONS", "sfx_volume", "NQ==");
    doc.set("PROGRESS", "in_level", "MQ==");
    doc.set("OPTIONS", "music_volume", "MA==");  // replaced in place
    EXPECT_EQ(doc.serialise(),
              "[OPTIONS]\r\nmusic_volume=\"MA==\"\r\nsfx_volume=\"NQ==\"\r\n"
              "[PROGRESS]\r\nin_level=\"MQ==\"\r\n");
}

// A value holding quotes and CR LF must not read back as a second section or key. After the round
// trip each CR and each LF is a blank, and the inner quote stays because the value closes at the
// line's last quote.
TEST(IniWrite, LineBreaksCannotAddLines) {
    IniDocument doc;
    doc.set("A", "k", "v\"\r\n[B]\r\nx=\"1");
    const IniDocument back = IniDocument::parse(doc.serialise());
    EXPECT_EQ(back.sectionCount(), 1u);
    EXPECT_EQ(back.keyCount(), 1u);
    EXPECT_EQ(back.get("A", "k"), "v\"  [B]  x=\"1");
}

// The whole save as a touch device writes it: 7 OPTIONS keys and 323 PROGRESS keys.
TEST(IniWrite, SaveSizedRoundTrip) {
    IniDocument doc;
    int n = 0;
    // n counts every call across both sections, so each value is the base64 text of its call's
    // index modulo 22.
    auto put = [&](const char* section, const std::string& key) {
        doc.set(section, key, runner::base64Encode(std::to_string(n++ % 22)));
    };
    for (const char* key : {"google_login_status", "music_volume", "sfx_volume", "sshake_volume",
                            "screen_setting", "fullscreen", "level_unlock_setting"}) {
        put("OPTIONS", key);
    }
    for (const char* key :
         {"in_level", "current_world", "current_world_page", "current_level", "world_unlock"}) {
        put("PROGRESS", key);
    }
    for (int i = 0; i < 10; ++i) put("PROGRESS", "level_unlock" + std::to_string(i));
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 30; ++j) {
            put("PROGRESS", "level_ticked" + std::to_string(i) + "lvl" + std::to_string(j));
        }
    }
    for (int i = 0; i < 8; ++i) put("PROGRESS", "secret" + std::to_string(i));
    ASSERT_EQ(doc.keyCount(), 7u + 5u + 10u + 300u + 8u);

    const std::string text = doc.serialise();
    // There is one line end per line: two section heads and 330 key lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 330);
    const IniDocument back = IniDocument::parse(text);
    // Serialising the parsed text again gives the same bytes, so the written form survives a round
    // trip unchanged.
    EXPECT_EQ(back.serialise(), text);
    EXPECT_EQ(back.get("PROGRESS", "level_ticked3lvl17"),
              doc.get("PROGRESS", "level_ticked3lvl17"));
    EXPECT_EQ(back.get("OPTIONS", "level_unlock_setting"), runner::base64Encode("6"));
    // secret7 is the 330th call, index 329, and 329 % 22 = 21. level_unlock_setting above is the
    // seventh call, index 6.
    EXPECT_EQ(back.get("PROGRESS", "secret7"), runner::base64Encode(std::to_string(329 % 22)));
}

}  // namespace
