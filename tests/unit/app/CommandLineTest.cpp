/*
 * Checks that ParseCommandLine turns argument lists into an Invocation holding options, a command
 * with its words and the --yes flag, and that bad usage yields no invocation plus a non-empty
 * reason, while --help yields none with an empty error. It then checks ConsoleModal, which prints
 * each dialog to a FILE and answers it without asking. Confirmations and saves over existing files
 * pass only when it was built with yes set; otherwise they are refused. File prompts are answered
 * only by a path queued with AnswerNextFilePrompt, and each queued path serves one prompt.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/cli/CommandLine.h"
#include "app/cli/ConsoleModal.h"

using namespace zorel;
using namespace zorel::cli;

namespace {

// Lets a test either ignore the reason or collect it; the error text is copied out even when
// parsing succeeds.
std::optional<Invocation> Parse(std::vector<std::string> args, std::string* errorOut = nullptr) {
  std::string error;
  auto inv = ParseCommandLine(args, error);
  if (errorOut) *errorOut = error;
  return inv;
}

TEST(CommandLine, OptionsAndFileCommandsAreRead) {
  const auto inv = Parse({"--api", "jack", "--in", "Pedal Out:MIDI Out", "--timeout", "2.5",
                          "restore", "all.q3b", "--yes"});
  ASSERT_TRUE(inv);
  EXPECT_EQ(inv->api, MidiApiChoice::kJack);
  EXPECT_EQ(inv->inPort, "Pedal Out:MIDI Out");
  // Only --in was given, so the output port stays empty.
  EXPECT_EQ(inv->outPort, "");
  EXPECT_DOUBLE_EQ(inv->timeoutSeconds, 2.5);
  EXPECT_EQ(inv->command, "restore");
  EXPECT_EQ(inv->file, "all.q3b");
  EXPECT_TRUE(inv->yes);
  // Without --yes the flag is off.
  EXPECT_FALSE(Parse({"status"})->yes);
}

TEST(CommandLine, BadUsageIsRefusedWithAReason) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"frobnicate"},
      {"backup"},
      {"backup", "a.q3b", "b.q3b"},
      {"status", "extra"},
      {"--api", "winmm", "status"},
      {"--timeout", "0", "status"},
      {"--timeout", "5s", "status"},
      {"--timeout", "nan", "status"},
      {"--in"},
      {"--in", "", "status"},
      {"--bogus", "status"},
  };
  // Each case must both fail and give a reason: an empty reason is what marks help, not an error.
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(Parse(args, &error)) << ::testing::PrintToString(args);
    EXPECT_FALSE(error.empty()) << ::testing::PrintToString(args);
  }
  // Pre-filled so the check below shows the parser cleared it.
  std::string error = "x";
  EXPECT_FALSE(Parse({"status", "--help"}, &error));
  EXPECT_TRUE(error.empty()); // help, not an error
}

TEST(CommandLine, UserIRCommandsTakeTheirWords) {
  const auto import = Parse({"ir-import", "free", "a.wav", "b c.wav", "--yes"});
  ASSERT_TRUE(import);
  EXPECT_EQ(import->command, "ir-import");
  EXPECT_EQ(import->args, (std::vector<std::string>{"free", "a.wav", "b c.wav"}));
  EXPECT_TRUE(import->yes);
  const auto exported = Parse({"ir-export", "12", "out.wav"});
  ASSERT_TRUE(exported);
  EXPECT_EQ(exported->args, (std::vector<std::string>{"12", "out.wav"}));
  // For ir-export the last word doubles as the file.
  EXPECT_EQ(exported->file, "out.wav");
  EXPECT_TRUE(Parse({"ir-list"}));
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"ir-import", "1"},
                                             {"ir-export", "1"},
                                             {"ir-export", "1", "a", "b"},
                                             {"ir-list", "x"}}) {
    std::string error;
    EXPECT_FALSE(Parse(bad, &error)) << ::testing::PrintToString(bad);
    // The reason names the misused command, here bad[0].
    EXPECT_NE(error.find(bad[0]), std::string::npos) << error;
  }
}

class Console : public ::testing::Test {
protected:
  void SetUp() override {
    // An anonymous temporary file collects what ConsoleModal prints; Printed rewinds it and reads
    // it back from the start.
    out = std::tmpfile();
    // The process id keeps test runs in separate processes from sharing one folder.
    dir = std::filesystem::temp_directory_path() / ("zorelctl-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::fclose(out);
    std::filesystem::remove_all(dir);
  }
  std::string Printed() {
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    return text;
  }
  FILE* out = nullptr;
  std::filesystem::path dir;
};

TEST_F(Console, ConfirmationsNeedYesAndSayWhatWouldBeOverwritten) {
  // Built without yes: a plain OK message passes, but an OK-Cancel confirmation is answered Cancel
  // and marks the modal refused.
  ConsoleModal without(out, false);
  EXPECT_EQ(without.ShowMessageDialog("Finished successfully!", "", MessageBoxType::kOK),
            MessageBoxResult::kOK);
  EXPECT_FALSE(without.Refused());
  EXPECT_EQ(
      without.ShowMessageDialog("This will overwrite the presets", "", MessageBoxType::kOKCancel),
      MessageBoxResult::kCancel);
  EXPECT_TRUE(without.Refused());
  const std::string printed = Printed();
  EXPECT_NE(printed.find("Finished successfully!\n"), std::string::npos);
  EXPECT_NE(printed.find("This will overwrite the presets"), std::string::npos);
  // The printed refusal points the user to --yes.
  EXPECT_NE(printed.find("--yes"), std::string::npos);

  // Writes to the same FILE, but Messages counts only this modal's own dialogs.
  ConsoleModal with(out, true);
  EXPECT_EQ(with.ShowMessageDialog("Sure?", "", MessageBoxType::kOKCancel), MessageBoxResult::kOK);
  EXPECT_FALSE(with.Refused());
  EXPECT_EQ(with.Messages().size(), 1u);
}

TEST_F(Console, FilePromptsAnswerTheGivenPathOnceAndGuardExistingFiles) {
  const std::string existing = (dir / "old.q3b").string();
  std::ofstream(existing) << "x";
  ConsoleModal modal(out, false);
  std::string name = "ZorelBackup.q3b", folder = "/somewhere";
  modal.ChooseFileDialog(name, folder, FileAction::kSave, "q3b");
  // No answer was queued, so the prompt acts as cancelled and clears the name.
  EXPECT_EQ(name, ""); // nothing was asked for: cancelled

  modal.AnswerNextFilePrompt((dir / "new.q3b").string());
  modal.ChooseFileDialog(name, folder, FileAction::kSave, "q3b");
  EXPECT_EQ(name, (dir / "new.q3b").string());
  // The folder follows the answered path's parent directory.
  EXPECT_EQ(folder, dir.string());
  modal.ChooseFileDialog(name, folder, FileAction::kSave, "q3b");
  EXPECT_EQ(name, ""); // only once

  modal.AnswerNextFilePrompt(existing);
  modal.ChooseFileDialog(name, folder, FileAction::kSave, "q3b");
  // Saving over an existing file without yes is refused like a declined confirmation.
  EXPECT_EQ(name, "");
  EXPECT_TRUE(modal.Refused());
  modal.AnswerNextFilePrompt(existing);
  modal.ChooseFileDialog(name, folder, FileAction::kOpen, "q3b");
  EXPECT_EQ(name, existing); // opening an existing file is what it is for

  ConsoleModal yes(out, true);
  yes.AnswerNextFilePrompt(existing);
  yes.ChooseFileDialog(name, folder, FileAction::kSave, "q3b");
  // With yes set, the same save over the existing file is allowed.
  EXPECT_EQ(name, existing);
}

} // namespace
