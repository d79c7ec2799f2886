#include "scanner_memory/organisations_writer.h"

#include <gtest/gtest.h>

#include "memory_writer_rig.h"
#include "service/web_service_replies.h"

namespace vela {
namespace {

using test::MemoryWriterRig;

// The virtual clock, noting every fixed pause with the number of commands
// the scanner had received by then.
class PauseRecordingClock : public Clock {
 public:
  PauseRecordingClock(Clock& clock, const sim::ScannerModel& device) : clock_(clock), device_(device) {}
  double now() override { return clock_.now(); }
  void yield() override { clock_.yield(); }
  void pauseMs(int milliseconds) override {
    pauses.emplace_back(device_.commands().size(), milliseconds);
    clock_.pauseMs(milliseconds);
  }
  std::vector<std::pair<std::size_t, int>> pauses;

 private:
  Clock& clock_;
  const sim::ScannerModel& device_;
};

std::vector<std::string> Table(std::initializer_list<std::string> texts) {
  std::vector<std::string> slots(kOrganisationSlots);
  std::copy(texts.begin(), texts.end(), slots.begin());
  return slots;
}

// Flash holding a table as an earlier rewrite left it: its slots up to the
// first empty one, erased flash after.
void StoreTable(MemoryWriterRig& rig, const std::vector<std::string>& slots) {
  for (int s = 0; s < MemoryLayout::kOrganisationSlotCount && !slots[s].empty(); ++s) {
    rig.device().storeMemory(rig.layout.organisationSlotAddress(s), OrganisationSlotBytes(slots[s]));
  }
}

Bytes Read(const MemoryLayout& layout, int slot) { return "RD" + AddressBytes(layout.organisationSlotAddress(slot)); }

Bytes FlashSlot(MemoryWriterRig& rig, int slot) {
  const auto& memory = rig.device().memory();
  const auto at = memory.begin() + rig.layout.organisationSlotAddress(slot);
  return Bytes(at, at + MemoryLayout::kOrganisationSlotSize);
}

const std::vector<std::string> kTable =
    Table({kMakerContactText, "Vale Racing Club 01632 960001", "North Greyhounds 01632 960002"});

TEST(OrganisationsWriterTest, SlotBytesAndTheTextTheyHold) {
  EXPECT_EQ(OrganisationSlotBytes("AB"), "AB" + Bytes(1, '\0') + Bytes(29, '\xFF'));
  EXPECT_EQ(OrganisationSlotBytes(std::string(40, 'x')), std::string(31, 'x') + Bytes(1, '\0'));
  EXPECT_EQ(OrganisationSlotBytes(""), Bytes(1, '\0') + Bytes(31, '\xFF'));

  const std::pair<Bytes, std::string> stored[] = {
      {OrganisationSlotBytes("Chip Sentinel"), "Chip Sentinel"},
      {Bytes(32, '\xFF'), ""},  // erased
      {"AB\xFF"
       "C" +
           Bytes(28, '\0'),
       "ABC"},                                                // 255s are left out
      {"AB" + Bytes(1, '\0') + "CD" + Bytes(27, 'x'), "AB"},  // the text ends at 0
      {Bytes(32, 'y'), std::string(32, 'y')},                 // or after 32 bytes
  };
  for (const auto& [bytes, text] : stored) {
    EXPECT_EQ(OrganisationSlotText(reinterpret_cast<const std::uint8_t*>(bytes.data())), text);
  }
}

TEST(OrganisationsWriterTest, AnIdenticalTableIsOnlyRead) {
  for (const char* version : {"H1", "H2"}) {
    SCOPED_TRACE(version);
    MemoryWriterRig rig(version);
    StoreTable(rig, kTable);
    // A 255 inside a stored text does not count as a difference.
    rig.device().storeMemory(rig.layout.organisationSlotAddress(1) + 4, "\xFF");
    auto slots = kTable;
    slots[1].erase(4, 1);
    const std::vector<std::uint8_t> before = rig.device().memory();
    PauseRecordingClock clock(rig.sim->clock, rig.device());

    EXPECT_FALSE(WriteOrganisations(*rig.link, clock, rig.layout, slots));
    std::vector<Bytes> reads;
    for (int s = 0; s < 256; ++s) reads.push_back(Read(rig.layout, s));
    EXPECT_EQ(rig.device().commands(), reads);
    EXPECT_TRUE(clock.pauses.empty());
    EXPECT_TRUE(rig.device().memory() == before);
  }
}

struct RewriteCase {
  const char* name;
  std::vector<std::string> onScanner;
  std::vector<std::string> slots;
  int reads;    // slots read before the difference shows
  int written;  // slots written after the erase
};

TEST(OrganisationsWriterTest, ADifferenceErasesBothSectorsAndRewritesTheTable) {
  const RewriteCase cases[] = {
      {"a changed slot", Table({kMakerContactText, "Vale Racing Club 01632 960001", "Old Club"}), kTable, 3, 3},
      {"a slot the service no longer sends", Table({kMakerContactText, "A", "B", "C"}),
       Table({kMakerContactText, "A", "B"}), 4, 3},
      {"an empty scanner", {}, kTable, 1, 3},
      {"an empty text ends the table", {}, Table({kMakerContactText, "A", "", "C"}), 1, 2},
      {"a text longer than 31 bytes", {}, Table({kMakerContactText, std::string(40, 'L')}), 1, 2},
      // The last slot's filler bytes run past the end of flash and wrap
      // round inside its page, changing nothing.
      {"every slot",
       {},
       [] {
         std::vector<std::string> slots(kOrganisationSlots);
         for (int s = 0; s < 256; ++s) slots[s] = "Organisation " + std::to_string(s);
         return slots;
       }(),
       1,
       256},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryWriterRig rig("H1");
    if (!c.onScanner.empty()) StoreTable(rig, c.onScanner);
    PauseRecordingClock clock(rig.sim->clock, rig.device());

    ASSERT_FALSE(WriteOrganisations(*rig.link, clock, rig.layout, c.slots));
    std::vector<Bytes> expected;
    for (int s = 0; s < c.reads; ++s) expected.push_back(Read(rig.layout, s));
    expected.push_back("SE" + MakeBytes({7, 224, 0}));
    expected.push_back("SE" + MakeBytes({7, 240, 0}));
    for (int s = 0; s < c.written; ++s) {
      const Bytes data = OrganisationSlotBytes(c.slots[s]) + Bytes(3, '\xFF');
      for (int part = 0; part < 5; ++part) {
        expected.push_back("WR" + AddressBytes(rig.layout.organisationSlotAddress(s) + part * 7) +
                           data.substr(part * 7, 7));
      }
    }
    EXPECT_EQ(rig.device().commands(), expected);
    // The erase settles for a second before the first write.
    EXPECT_EQ(clock.pauses, (std::vector<std::pair<std::size_t, int>>{{c.reads + 2, 1000}}));
    for (int s = 0; s < 256; ++s) {
      EXPECT_EQ(FlashSlot(rig, s), s < c.written ? OrganisationSlotBytes(c.slots[s]) : Bytes(32, '\xFF')) << s;
    }
  }
}

TEST(OrganisationsWriterTest, StopsAtTheFirstFailedCommand) {
  // On an empty scanner: one read, two erases, then the writes.
  struct FailCase {
    const char* name;
    int answered;  // commands answered before the scanner falls silent
  };
  const FailCase cases[] = {
      {"the first read", 0},
      {"the first erase", 1},
      {"the second erase", 2},
      {"a write", 3 + 7},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryWriterRig rig;
    rig.device().stopAnsweringAfter(c.answered);
    EXPECT_TRUE(WriteOrganisations(*rig.link, rig.sim->clock, rig.layout, kTable));
    EXPECT_EQ(rig.device().commands().size(), static_cast<std::size_t>(c.answered + 1));
  }
}

}  // namespace
}  // namespace vela
