// A benchmark's handheld, filled straight through the Palm store.
#include "bench/diary_handheld.h"

#include <cstdint>
#include <string>
#include <vector>

#include "handheld/diary_databases.h"
#include "handheld/diary_folder_access.h"
#include "handheld/solvane_util.h"
#include "platform/palm_store.h"

namespace ardeno::bench {

namespace {

constexpr std::uint32_t kFirstPalmTime = 3200000000u;  // in May 2005

}  // namespace

void FillDiaryHandheld(const std::filesystem::path& folder, int sessions) {
  platform::PalmStore store(folder);
  store.Create({kProtocolDatabase, kDiaryCreator, kDiaryType, 0, 1, false});
  // BENCH-1 here and Q-DAILY below are the same sync ids that the server upload benchmark inserts
  // into its study, so change them together.
  store.WriteRecord(kProtocolDatabase, 0, 0, 0,
                    CSolvaneUtil::EncodeRecordImage({"Bench", "1", "", "", "", "BENCH-1"}, false));
  std::vector<DiaryRecord> sessionRecords;
  std::vector<DiaryRecord> answerRecords;
  for (int s = 1; s <= sessions; ++s) {
    // The key is 16 bits wide, so session keys stay positive and distinct only up to 32767
    // sessions.
    const auto key = static_cast<std::int16_t>(s);
    const std::uint32_t begin = kFirstPalmTime + static_cast<std::uint32_t>(s) * 3600;
    sessionRecords.push_back({key, begin, "DAILY", "", "Q-DAILY"});
    for (int a = 1; a <= kAnswersPerSession; ++a) {
      // Answers carry their session's key and follow its start by 10 s each: the 20th comes at 200
      // s, well before the next session at 3600 s. Values cycle through 0 to 6, so item 7 answers
      // "0".
      answerRecords.push_back({key, begin + static_cast<std::uint32_t>(a) * 10, "",
                               "item " + std::to_string(a), std::to_string(a % 7)});
    }
  }
  AppendDiaryRecords(store, kSessionDatabase, sessionRecords);
  AppendDiaryRecords(store, kAnswerDatabase, answerRecords);
  store.Settle();
}

}  // namespace ardeno::bench
