// Keys the user types into a host session: a watched function key typed while keys wait in
// the buffer is held, with every key after it, and handed on in the order typed.
#include "platform/host/session.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/key_script.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "test_backend.h"

namespace fs::platform {
namespace {

constexpr uint16_t kF1 = KeySink::kExtended + 59;

TEST(SessionTypingTest, AWatchedKeyTypedBehindWaitingKeysIsHandedOnInTurn) {
  testing::TestBackend backend;
  Machine machine(backend);
  HostSession session({}, "", 0, true);
  std::string seen;
  OnKey(1, [&] { seen += '|'; });
  KeyEventsOn(1);
  EXPECT_TRUE(session.Type(machine, 'a', 0));
  EXPECT_TRUE(session.Type(machine, kF1, 0));  // held: 'a' waits in the buffer
  EXPECT_TRUE(session.Type(machine, 'b', 0));  // held behind F1
  session.Deliver(0, machine);                 // 'a' still unread: nothing moves
  SetPixel(0, 0, 1);
  EXPECT_EQ(seen, "");
  seen += ReadKey();
  session.Deliver(1000, machine);
  SetPixel(0, 0, 1);  // the handler runs between operations
  seen += ReadKey();
  EXPECT_EQ(seen, "a|b");
  // Recorded when taken, so a replay presses F1 at the same moment.
  EXPECT_EQ(session.RecordedScript(36000), "{seed 36000.000000}\na\n{wait 0.001}{F1}\nb\n");
}

TEST(SessionTypingTest, AKeyTypedIntoAFullBufferIsLost) {
  testing::TestBackend backend;
  Machine machine(backend);
  HostSession session({}, "", 0, false);
  for (int i = 0; i < Machine::kKeyBufferSize; ++i) EXPECT_TRUE(session.Type(machine, 'x', 0));
  EXPECT_FALSE(session.Type(machine, 'y', 0));
  int presses = 0;
  OnKey(1, [&] { ++presses; });
  KeyEventsOn(1);
  EXPECT_TRUE(session.Type(machine, kF1, 0));  // waits its turn, not lost
  EXPECT_TRUE(session.Type(machine, 'z', 0));  // behind F1, not in the full buffer
  std::string read;
  for (int i = 0; i < Machine::kKeyBufferSize; ++i) read += ReadKey();
  EXPECT_EQ(read, std::string(Machine::kKeyBufferSize, 'x'));
  session.Deliver(0, machine);
  EXPECT_EQ(ReadKey(), "z");
  EXPECT_EQ(presses, 1);
}

// A script key due while the buffer is full waits for a read, whether the sink can tell
// before the offer that it would refuse the key or only by refusing it: nothing is due
// meanwhile, and the keys come in order, each as soon as there is room.
TEST(SessionScriptTest, AKeyDueInAFullBufferWaitsForARead) {
  // Takes up to `room` keys, and can tell what it would refuse only when `tells`.
  class Buffer : public KeySink {
   public:
    explicit Buffer(bool tells) : tells_(tells) {}
    bool PushKey(uint16_t code) override {
      if (Full()) return false;
      keys += static_cast<char>(code);
      return true;
    }
    bool HasKey() const override { return !keys.empty(); }
    bool Refuses(uint16_t) const override { return tells_ && Full(); }
    bool Full() const { return keys.size() >= 3; }
    std::string keys;

   private:
    bool tells_;
  };
  for (const bool tells : {false, true}) {
    SCOPED_TRACE(tells);
    HostSession session(ParseKeyScript("abcd{wait 0.5}e"), "", 0, false);
    Buffer buffer(tells);
    session.Deliver(0, buffer);
    EXPECT_EQ(buffer.keys, "abc");
    EXPECT_EQ(session.NextDue(), -1);  // d waits for room
    EXPECT_EQ(session.QuietUntil(buffer), -1);
    session.Deliver(1000, buffer);
    EXPECT_EQ(buffer.keys, "abc");
    buffer.keys.erase(0, 1);  // the program reads a
    session.Deliver(2000, buffer);
    EXPECT_EQ(buffer.keys, "bcd");
    EXPECT_EQ(session.NextDue(), 502000);  // e half a second after d was taken
    session.Deliver(502000, buffer);
    EXPECT_EQ(session.NextDue(), -1);
    buffer.keys.clear();
    session.Deliver(503000, buffer);
    EXPECT_EQ(buffer.keys, "e");
  }
}

}  // namespace
}  // namespace fs::platform
