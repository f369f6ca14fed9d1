#include <gtest/gtest.h>

#include <string>

#include "runner/fatal.h"
#include "runner/services/base64.h"
#include "runner/value.h"

namespace {

TEST(Base64, EncodesTheSavedNumbers) {
    const char* cases[][2] =
        {
            {"0", "MA=="},        {"1", "MQ=="},        {"2", "Mg=="},  {"4", "NA=="},
            {"5", "NQ=="},        {"8", "OA=="},        {"10", "MTA="}, {"19", "MTk="},
            {"20", "MjA="},       {"21", "MjE="},       {"-1", "LTE="}, {"", ""},
            {"0.50", "MC41MA=="}, {"\xFB\xFF", "+/8="},  // the last two letters of the alphabet
        };
    for (const auto& c : cases) {
        EXPECT_EQ(runner::base64_encode(c[0]), c[1]) << c[0];
        EXPECT_EQ(runner::base64_decode(c[1]), c[0]) << c[1];
    }
}

TEST(Base64, DecodingRules) {
    const char* cases[][2] = {
        {"NQ", "5"},                            // padding may be missing
        {"NQ=", "5"},       {"MTA", "10"},      // three characters give two bytes
        {"5", ""},                              // a single leftover character gives nothing
        {"MTAx5", "101"},   {"MQ==MQ==", "1"},  // stops at the first "="
        {"MQ== ", "1"},     {"M Q==", ""},      // stops at the first character outside the alphabet
        {"MTk*MTk=", "19"}, {"MTA\r\n", "10"}, {"=MQ==", ""}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(runner::base64_decode(c[0]), c[1]) << c[0];
}

TEST(Base64, EveryByteSurvivesTheRoundTrip) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (std::size_t n = 0; n <= 5; ++n) {  // each length of the last group
        const std::string part = bytes.substr(0, bytes.size() - n);
        EXPECT_EQ(runner::base64Decode(runner::base64Encode(part)), part) << n;
    }
}

TEST(Base64, OnlyStringsAreAccepted) {
    EXPECT_THROW(runner::base64_encode(5), runner::FatalError);
    EXPECT_THROW(runner::base64_decode(RValue::undefined()), runner::FatalError);
}

}  // namespace
