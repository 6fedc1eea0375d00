// The link check on its own: what it asks, how long it waits, and how it
// tells answers, losses, damage and strays apart, with a scripted pedal and
// a clock stepped by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "protocol/LinkCheck.h"
#include "protocol/codec/EditorMessages.h"
#include "protocol/codec/PedalMessages.h"
#include "protocol/codec/SettingsBlocks.h"
#include "tests/unit/protocol/ProtocolTestSupport.h"

namespace zorel::test {
namespace {

constexpr uint8_t kIdentityType = 15;
constexpr uint8_t kChecksumListType = 3;

// The pedal's whole, correct answer to one of the link check's requests.
Bytes AnswerTo(const Bytes& request) {
  if (Command(request) == kCmdRequestSettings && request[7] == kIdentityType)
    return ToBytes(BuildIdentityBlock(11, "LINKCHECK"));
  if (Command(request) == kCmdRequestSettings && request[7] == kChecksumListType)
    return ToBytes(BuildSettingsBlock(kChecksumListType, BlockData{}));
  if (Command(request) == kCmdRequestPreset) {
    PresetPayload payload{};
    payload[2] = 'P';
    return ToBytes(BuildPresetDump(request[7], payload));
  }
  ADD_FAILURE() << "the link check asked something else: command " << int(Command(request));
  return {};
}

bool Says(const std::string& report, const std::string& text) {
  return report.find(text) != std::string::npos;
}

TEST(LinkCheck, ASoundLinkIsAskedOnlyHarmlessQuestionsEachAnsweredOnce) {
  FakeSender f;
  uint64_t nowUs = 0;
  LinkCheck check(f.sender, [&] { return nowUs; });
  check.Start();
  std::vector<Bytes> requests;
  for (int tick = 0; tick < 1000 && !check.Done(); ++tick) {
    check.Tick();
    for (const Bytes& m : f.Take()) {
      requests.push_back(m);
      nowUs += 4000; // the answer is back 4 ms later
      EXPECT_TRUE(check.OnMessage(AnswerTo(m)));
    }
  }
  ASSERT_TRUE(check.Done());
  EXPECT_FALSE(check.Running());
  ASSERT_EQ(requests.size(), static_cast<size_t>(LinkCheck::kTotal));
  // Identity, then the checksum list, then preset reads from all over the
  // memory: requests only, nothing the pedal would store.
  std::set<int> slots;
  for (size_t i = 0; i < requests.size(); ++i) {
    const Bytes& m = requests[i];
    if (i < LinkCheck::kIdentityRequests) {
      EXPECT_EQ(m, ToBytes(BuildIdentityRequest())) << i;
    } else if (i < LinkCheck::kIdentityRequests + LinkCheck::kListRequests) {
      EXPECT_EQ(m, ToBytes(BuildRequestSettings(kChecksumListType))) << i;
    } else {
      ASSERT_EQ(Command(m), kCmdRequestPreset) << i;
      slots.insert(m[7]);
    }
  }
  EXPECT_EQ(slots.size(), static_cast<size_t>(LinkCheck::kPresetReads));
  // The editor's own watch for replies is left alone.
  EXPECT_FALSE(f.state.AwaitingReply());

  const LinkCheck::Result& r = check.Figures();
  EXPECT_EQ(r.sent, LinkCheck::kTotal);
  EXPECT_EQ(r.answered, LinkCheck::kTotal);
  EXPECT_EQ(r.lost + r.damaged + r.late + r.other, 0);
  EXPECT_EQ(r.roundTripMs, std::vector<double>(LinkCheck::kTotal, 4.0));
  EXPECT_TRUE(Says(check.Report(), "The link is sound"));

  // Finished, it sends nothing more and leaves the pedal's messages to the
  // editor.
  check.Tick();
  EXPECT_TRUE(f.Take().empty());
  EXPECT_FALSE(check.OnMessage(AnswerTo(requests.front())));
}

TEST(LinkCheck, EachUnansweredRequestIsCountedLostAfterASecond) {
  FakeSender f;
  LinkCheck check(f.sender, [] { return uint64_t{0}; });
  check.Start();
  std::vector<int> sentAtTick;
  for (int tick = 0; tick < 2000 && !check.Done(); ++tick) {
    check.Tick();
    for (size_t n = f.Take().size(); n > 0; --n) sentAtTick.push_back(tick);
  }
  ASSERT_TRUE(check.Done());
  ASSERT_EQ(sentAtTick.size(), static_cast<size_t>(LinkCheck::kTotal));
  for (size_t i = 1; i < sentAtTick.size(); ++i)
    EXPECT_EQ(sentAtTick[i] - sentAtTick[i - 1], LinkCheck::kAnswerTicks + 1) << i;
  EXPECT_EQ(check.Figures().lost, LinkCheck::kTotal);
  EXPECT_EQ(check.Figures().answered, 0);
  EXPECT_TRUE(Says(check.Report(), "No replies"));
}

TEST(LinkCheck, DamagedLateAndUnaskedMessagesAreCountedApart) {
  FakeSender f;
  LinkCheck check(f.sender, [] { return uint64_t{0}; });
  check.Start();

  // First request: the answer arrives cut short, then whole after all,
  // when nobody waits for it any more.
  check.Tick();
  std::vector<Bytes> sent = f.Take();
  ASSERT_EQ(sent.size(), 1u);
  const Bytes answer = AnswerTo(sent[0]);
  Bytes cut(answer.begin(), answer.begin() + 100);
  cut.push_back(kSysExEnd);
  EXPECT_TRUE(check.OnMessage(cut));
  EXPECT_TRUE(check.OnMessage(answer));

  // Second: one data byte changed on the way, so the checksum no longer fits.
  check.Tick();
  sent = f.Take();
  ASSERT_EQ(sent.size(), 1u);
  Bytes changed = AnswerTo(sent[0]);
  changed[100] ^= 0x01;
  EXPECT_TRUE(check.OnMessage(changed));

  // Third: a knob report of the pedal's own comes first and does not end
  // the wait; the answer then counts.
  check.Tick();
  sent = f.Take();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(check.OnMessage(ToBytes(BuildParameterReport(5, 64))));
  EXPECT_TRUE(check.OnMessage(AnswerTo(sent[0])));

  const LinkCheck::Result& r = check.Figures();
  EXPECT_EQ(r.sent, 3);
  EXPECT_EQ(r.answered, 1);
  EXPECT_EQ(r.damaged, 2);
  EXPECT_EQ(r.late, 1);
  EXPECT_EQ(r.other, 1);
  EXPECT_EQ(r.lost, 0);
  EXPECT_EQ(r.roundTripMs.size(), 1u);
}

TEST(LinkCheck, TheReportTellsSilenceDamageLossAndSlownessApart) {
  LinkCheck::Result silent;
  silent.sent = silent.lost = 10;
  EXPECT_TRUE(Says(LinkCheckReport(silent), "No replies"));

  // Every reply damaged: the pedal does answer, so the advice is about the
  // cable, not about a pedal that is switched off.
  LinkCheck::Result damaged;
  damaged.sent = damaged.damaged = 10;
  const std::string damagedReport = LinkCheckReport(damaged);
  EXPECT_FALSE(Says(damagedReport, "No replies")) << damagedReport;
  EXPECT_TRUE(Says(damagedReport, "Replies damaged"));
  EXPECT_FALSE(Says(damagedReport, "The link is sound"));

  LinkCheck::Result lossy;
  lossy.sent = 10;
  lossy.answered = 9;
  lossy.lost = 1;
  lossy.roundTripMs = std::vector<double>(9, 5.0);
  const std::string lossyReport = LinkCheckReport(lossy);
  EXPECT_TRUE(Says(lossyReport, "replies lost: 1 (10.0 %)")) << lossyReport;
  EXPECT_TRUE(Says(lossyReport, "Replies lost"));
  EXPECT_FALSE(Says(lossyReport, "The link is sound"));

  // Slow is judged by the median: one slow reply among fast ones is not.
  LinkCheck::Result slow;
  slow.sent = slow.answered = 3;
  slow.roundTripMs = {300.0, 280.0, 5.0};
  EXPECT_TRUE(Says(LinkCheckReport(slow), "Replies are slow"));
  slow.roundTripMs = {300.0, 5.0, 5.0};
  EXPECT_TRUE(Says(LinkCheckReport(slow), "The link is sound"));
}

} // namespace
} // namespace zorel::test
