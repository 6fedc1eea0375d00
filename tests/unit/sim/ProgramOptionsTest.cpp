// The program's command line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/ProgramOptions.h"

namespace zorel::sim::test {
namespace {

// Wraps the parser so each test can pass a braced list of arguments.
ParsedOptions Parse(std::vector<std::string_view> args) {
  return ParseProgramOptions(args);
}

// With no arguments the parse succeeds with no drops, no version override and the default IR chunk
// gap.
TEST(ProgramOptions, DefaultsAreAWellBehavedPedal) {
  const ParsedOptions p = Parse({});
  ASSERT_TRUE(p.error.empty());
  EXPECT_EQ(p.options.api, MidiApiChoice::Auto);
  EXPECT_EQ(p.options.clientName, "Zorel");
  EXPECT_EQ(p.options.config.misbehaviour.dropShare, 0.0);
  EXPECT_FALSE(p.options.config.misbehaviour.reportedVersionTimes10);
  EXPECT_EQ(p.options.config.irChunkGapUs, kDefaultIRChunkGapUs);
}

// Covers both the separate-value form and the --name=value form, and the flags --commands,
// --ir-burst and --wire, which take no value.
TEST(ProgramOptions, EverySettingIsReachable) {
  const ParsedOptions p = Parse({"--api",
                                 "jack",
                                 "--name=Pedal2",
                                 "--state",
                                 "s.bin",
                                 "--log",
                                 "-",
                                 "--firmware-out",
                                 "fw.bin",
                                 "--commands",
                                 "--seed",
                                 "42",
                                 "--drop",
                                 "0.25",
                                 "--corrupt-block=0.5",
                                 "--corrupt-transfer",
                                 "1",
                                 "--cut",
                                 "0.125",
                                 "--delay",
                                 "12.5",
                                 "--delay-jitter",
                                 "3",
                                 "--ir-gap",
                                 "0",
                                 "--ir-burst",
                                 "--report-version",
                                 "0.9",
                                 "--wire"});
  // The streamed error shows which option was rejected if the parse fails.
  ASSERT_TRUE(p.error.empty()) << p.error;
  const ProgramOptions& o = p.options;
  const Misbehaviour& mb = o.config.misbehaviour;
  EXPECT_EQ(o.api, MidiApiChoice::Jack);
  EXPECT_EQ(o.clientName, "Pedal2");
  EXPECT_EQ(o.statePath, "s.bin");
  EXPECT_EQ(o.logPath, "-");
  EXPECT_EQ(o.firmwareOutPath, "fw.bin");
  EXPECT_TRUE(o.commands);
  EXPECT_EQ(o.config.seed, 42u);
  EXPECT_EQ(mb.dropShare, 0.25);
  EXPECT_EQ(mb.corruptBlockShare, 0.5);
  EXPECT_EQ(mb.corruptTransferShare, 1.0);
  EXPECT_EQ(mb.cutShare, 0.125);
  // Delays are given in milliseconds and stored in microseconds, so 12.5 becomes 12500 and a
  // jitter of 3 becomes 3000.
  EXPECT_EQ(mb.delayUs, 12500u);
  EXPECT_EQ(mb.delayJitterUs, 3000u);
  EXPECT_EQ(o.config.irChunkGapUs, 0u);
  EXPECT_TRUE(mb.irDumpBurst);
  // --report-version takes a decimal version stored times ten, so 0.9 becomes 9 and 12 becomes
  // 120.
  EXPECT_EQ(mb.reportedVersionTimes10, 9);
  EXPECT_TRUE(mb.wirePacing);
  EXPECT_EQ(Parse({"--report-version", "12"}).options.config.misbehaviour.reportedVersionTimes10,
            120);
}

// Each case must leave a non-empty error: a share above 1, a missing value, a non-number, an
// unknown API, a version of 13 (which would store as 130), a negative delay, trailing junk after a
// number, an unknown option and an empty value after =.
TEST(ProgramOptions, BadInputIsReported) {
  for (const std::vector<std::string_view>& args :
       std::vector<std::vector<std::string_view>>{{"--drop", "1.5"},
                                                  {"--drop"},
                                                  {"--cut", "x"},
                                                  {"--api", "oss"},
                                                  {"--report-version", "13"},
                                                  {"--delay", "-1"},
                                                  {"--seed", "1x"},
                                                  {"--bogus"},
                                                  {"--state="}}) {
    // args[0] names the failing case in the message.
    EXPECT_FALSE(Parse(args).error.empty()) << args[0];
  }
}

// The help text must mention every option and also SIGTERM, and -h must set the help flag.
TEST(ProgramOptions, HelpDocumentsEveryOption) {
  const std::string help = ProgramHelpText();
  for (const char* option :
       {"--api", "--name", "--state", "--log", "--firmware-out", "--commands", "--seed", "--drop",
        "--corrupt-block", "--corrupt-transfer", "--cut", "--delay", "--delay-jitter", "--ir-gap",
        "--ir-burst", "--report-version", "--wire", "--help", "SIGTERM"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_TRUE(Parse({"-h"}).options.help);
}

} // namespace
} // namespace zorel::sim::test
