// One database file with its change journal, and the process's cache of the
// parsed databases. A change costs one journal entry; the journal is folded
// into the file (an atomic replacement) once it outgrows the file, so writing
// r records one by one costs O(r) in all. Reads see the file with its journal
// applied; a database is read from disk again only when its files changed.
// Every operation holds the cache against this process's other threads and
// the folder's store lock against other processes.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/palm_database_change.h"

namespace ardeno::platform {

// ".NAME.pdb.journal" beside "NAME.pdb": hidden, and never a database name.
std::filesystem::path JournalPathOf(const std::filesystem::path& file);

std::shared_ptr<const IndexedDatabase> LoadDatabaseFile(const std::filesystem::path& file);

// Works the change out against the current state, records it and applies it.
PalmChange ChangeDatabaseFile(const std::filesystem::path& file,
                              const std::function<PalmChange(const IndexedDatabase&)>& prepare);

// As ChangeDatabaseFile for many changes at once, all worked out against the
// same state (so none may depend on another) and recorded with one append.
std::vector<PalmChange> ChangeDatabaseFileInBatch(
    const std::filesystem::path& file,
    const std::function<std::vector<PalmChange>(const IndexedDatabase&)>& prepare);

void WriteNewDatabaseFile(const std::filesystem::path& file, const PalmDatabase& database);
// Writes the databases (files of `folder`) in place of the files there, all
// switched in together (palm_folder_switch.h).
void WriteNewDatabaseFilesTogether(
    const std::filesystem::path& folder,
    const std::vector<std::pair<std::filesystem::path, PalmDatabase>>& databases);
void RemoveDatabaseFile(const std::filesystem::path& file);

// Finishes a switch of several files that was cut short in the folder, so
// that listing and finding its files sees the switch whole.
void SettleCutSwitch(const std::filesystem::path& folder);

// Folds the journal, if any, into the file.
void SettleDatabaseFile(const std::filesystem::path& file);

}  // namespace ardeno::platform
