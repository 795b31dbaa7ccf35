#include "store/sync/SyncExchange.h"

#include "platform/FileError.h"
#include "store/sync/SyncFolderFiles.h"

#include <sodium.h>

#include <algorithm>
#include <set>

namespace dayvell::sync {

struct SyncExchange::KnownChange {
    DateChange change;
    std::size_t journal = 0;
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    bool applied = false;
};

struct SyncExchange::KnownJournal {
    std::filesystem::path path;
    std::optional<JournalHeader> header;
    std::uint64_t identity = 0;
    std::uint64_t readTo = 0;
    std::optional<engine::MemoCipher> key;
    std::string problem;
    std::unique_ptr<platform::File> file;
};

namespace {

constexpr std::size_t kReadChunk = std::size_t{8} << 20;

std::uint64_t randomNumber()
{
    std::uint64_t value = 0;
    while (value == 0)
        randombytes_buf(&value, sizeof value);
    return value;
}

std::string nameOf(const std::filesystem::path& path)
{
    return path.filename().string();
}

}  // namespace

SyncExchange::SyncExchange(SyncOptions options, ConflictComposer composer)
    : options_(std::move(options)), composer_(std::move(composer))
{}

SyncExchange::~SyncExchange() = default;

platform::FileSystem& SyncExchange::files() const
{
    return options_.fileSystem != nullptr ? *options_.fileSystem : platform::FileSystem::posix();
}

std::filesystem::path SyncExchange::journalPath() const
{
    return options_.syncFolder / SyncFolderFiles::journalName(state_.computer);
}

void SyncExchange::open(std::string_view password)
{
    const auto folder = files().status(options_.syncFolder);
    if (!folder || folder->kind != platform::FileStatus::Kind::Folder)
        throw SyncError(options_.syncFolder.string() +
                        ": the sync folder is missing; connect its drive or choose it again (Sync Folder...)");
    state_ = SyncState::load(files(), options_.stateFile);
    clock_ = std::make_unique<HybridClock>(state_.computer, *options_.wallClock);
    password_ = engine::Secret(password);
    if (!password.empty()) {
        const SyncKeySettings settings = SyncKeySettings::readOrCreate(files(), options_.syncFolder, options_.keyCost);
        keySalt_ = settings.salt;
        keyCost_ = settings.cost;
        key_ = keys_.keyFor(password, settings.salt, settings.cost);
    }
    useOwnJournal();
    readJournals(nullptr);
    // A copy of this computer's journal that a sync service made means that
    // another computer wrote under the same id.
    for (const auto& journal : journals_) {
        if (journal->path != journalPath() && journal->header && journal->header->computer == state_.computer) {
            splitFromSecondWriter(journal->path.filename().string() + " is a copy of this computer's journal");
            break;
        }
    }
}

std::optional<JournalHeader::Sealing> SyncExchange::ownSealing() const
{
    if (!key_)
        return std::nullopt;
    return JournalHeader::Sealing{keyCost_, *keySalt_, key_->makeKeyCheck()};
}

void SyncExchange::createOwnJournal(std::uint64_t incarnation)
{
    JournalHeader header;
    header.computer = state_.computer;
    header.incarnation = incarnation;
    header.computerName = options_.computerName;
    header.sealing = ownSealing();
    const std::string bytes = header.encode();
    try {
        std::unique_ptr<platform::File> file = files().open(journalPath(), platform::OpenMode::CreateNew);
        file->writeAt(0, bytes);
        file->sync();
        files().syncFolder(options_.syncFolder);
        ownFile_ = std::move(file);
    } catch (const platform::FileError& error) {
        throw SyncError(std::string("This computer's journal could not be created in the sync folder (is it "
                                    "read-only?): ") +
                        error.what());
    }
    ownEnd_ = bytes.size();
    state_.ownIncarnation = incarnation;
    state_.ownSize = ownEnd_;
    registerOwnJournal(header, key_);
}

// Makes the journal just written the one this computer reads as its own, read to its end.
void SyncExchange::registerOwnJournal(const JournalHeader& header, const std::optional<engine::MemoCipher>& key)
{
    const std::filesystem::path path = journalPath();
    auto found =
        std::find_if(journals_.begin(), journals_.end(), [&](const auto& journal) { return journal->path == path; });
    if (found == journals_.end()) {
        journals_.push_back(std::make_unique<KnownJournal>());
        found = journals_.end() - 1;
        (*found)->path = path;
    }
    own_ = static_cast<std::size_t>(found - journals_.begin());
    KnownJournal& own = **found;
    own.header = header;
    own.key = key;
    own.readTo = ownEnd_;
    own.problem.clear();
    own.file = files().open(path, platform::OpenMode::ReadOnly);
    if (const auto status = files().status(path))
        own.identity = status->identity;
}

void SyncExchange::useOwnJournal()
{
    const std::filesystem::path path = journalPath();
    if (!files().exists(path)) {
        if (state_.ownSize != 0)
            splitFromSecondWriter(path.filename().string() + " went missing from the sync folder");
        else
            createOwnJournal(randomNumber());
        return;
    }
    try {
        ownFile_ = files().open(path, platform::OpenMode::ReadWrite);
    } catch (const platform::FileError& error) {
        throw SyncError(std::string("This computer's journal cannot be written (is the sync folder read-only?): ") +
                        error.what());
    }
    std::string head(4096, '\0');
    head.resize(ownFile_->readUpTo(0, head.data(), head.size()));
    const HeaderRead read = decodeHeader(head);
    const std::uint64_t size = ownFile_->size();
    if (read.status != ReadStatus::Whole || read.header.computer != state_.computer ||
        read.header.incarnation != state_.ownIncarnation || size < state_.ownSize) {
        splitFromSecondWriter(path.filename().string() + " was written by another computer");
        return;
    }
    const bool keyHolds = read.header.sealing ? key_ && key_->verifyKeyCheck(read.header.sealing->keyCheck) : !key_;
    if (!keyHolds) {
        // Left by a password change that stopped half way: its records stay readable to whoever has that password.
        splitFromSecondWriter(path.filename().string() + " is sealed under another password than the diary's");
        return;
    }
    ownEnd_ = size;
}

// Two computers came to write under one id (a copied state folder, say):
// this one takes a new id and a new journal, and the old journal is read as
// another computer's, so no history is merged into one writer's.
void SyncExchange::splitFromSecondWriter(const std::string& why)
{
    const std::string old = journalPath().filename().string();
    ownFile_.reset();
    state_.computer = randomNumber();
    clock_ = std::make_unique<HybridClock>(state_.computer, *options_.wallClock);
    for (const auto& [date, changes] : dates_)
        for (const KnownChange& change : changes)
            clock_->observe(change.change.version);
    createOwnJournal(randomNumber());
    notices_.push_back(why + ": this computer now writes " + journalPath().filename().string() + " and reads " + old +
                       " as another computer's journal.");
}

void SyncExchange::readJournals(ExchangeReport* report)
{
    std::set<std::filesystem::path> present;
    for (const std::filesystem::path& path : SyncFolderFiles::journals(files(), options_.syncFolder)) {
        present.insert(path);
        auto found = std::find_if(journals_.begin(), journals_.end(),
                                  [&](const auto& journal) { return journal->path == path; });
        if (found == journals_.end()) {
            auto journal = std::make_unique<KnownJournal>();
            journal->path = path;
            journals_.push_back(std::move(journal));
            found = journals_.end() - 1;
        }
        if (path == journalPath())
            own_ = static_cast<std::size_t>(found - journals_.begin());
        try {
            readJournal(**found);
        } catch (const platform::FileError& error) {
            (*found)->problem = error.what();
        }
    }
    if (report == nullptr)
        return;
    std::set<ComputerId> computers{state_.computer};
    for (const auto& journal : journals_) {
        if (!present.contains(journal->path))
            continue;
        if (!journal->problem.empty())
            report->problems.push_back(journal->problem);
        else if (journal->header)
            computers.insert(journal->header->computer);
    }
    report->computers = static_cast<int>(computers.size());
    report->problems.insert(report->problems.end(), notices_.begin(), notices_.end());
    notices_.clear();
}

void SyncExchange::readJournal(KnownJournal& journal)
{
    const auto status = files().status(journal.path);
    if (!status)
        return;
    const std::size_t index = static_cast<std::size_t>(
        std::find_if(journals_.begin(), journals_.end(), [&](const auto& j) { return j.get() == &journal; }) -
        journals_.begin());
    if (!journal.file || status->identity != journal.identity || status->size < journal.readTo) {
        journal.file = files().open(journal.path, platform::OpenMode::ReadOnly);
        journal.identity = status->identity;
        std::string head(64 * 1024, '\0');
        head.resize(journal.file->readUpTo(0, head.data(), head.size()));
        const HeaderRead read = decodeHeader(head);
        if (read.newerFormat != 0) {
            journal.problem = journal.path.string() + " was written by a newer version of Dayvell (journal format " +
                              std::to_string(read.newerFormat) +
                              "); update Dayvell on this computer. Nothing from it was applied.";
            return;
        }
        if (read.status == ReadStatus::Incomplete)
            return;  // still arriving
        if (read.status == ReadStatus::Damaged) {
            journal.problem = journal.path.string() + " is not a journal of Dayvell, or its header is damaged.";
            return;
        }
        const bool sameFile =
            journal.header && journal.header->incarnation == read.header.incarnation && status->size >= journal.readTo;
        if (!sameFile) {
            forgetChangesOf(index);
            journal.readTo = read.size;
        }
        if (!acceptHeader(journal, read.header))
            return;
        journal.header = read.header;
        journal.problem.clear();
    }
    if (!journal.header)
        return;
    const std::uint64_t size = journal.file->size();
    const auto applied = state_.applied.find(nameOf(journal.path));
    const std::uint64_t appliedTo =
        applied != state_.applied.end() && applied->second.incarnation == journal.header->incarnation
            ? applied->second.offset
            : 0;
    std::string buffer;
    std::size_t recordNeeds = 0;
    while (journal.readTo < size) {
        const std::size_t want =
            std::max(recordNeeds, static_cast<std::size_t>(std::min<std::uint64_t>(size - journal.readTo, kReadChunk)));
        buffer.resize(want);
        buffer.resize(journal.file->readUpTo(journal.readTo, buffer.data(), buffer.size()));
        std::size_t position = 0;
        while (position < buffer.size()) {
            RecordRead read = decodeRecord(std::string_view(buffer).substr(position), false);
            if (read.status == ReadStatus::Damaged) {
                journal.problem = journal.path.string() + " is damaged at byte " +
                                  std::to_string(journal.readTo + position) +
                                  "; the records before it were applied, nothing after it.";
                journal.readTo += position;
                return;
            }
            if (read.status == ReadStatus::Incomplete)
                break;
            const std::uint64_t offset = journal.readTo + position;
            addChange(index, offset, static_cast<std::uint32_t>(read.size), std::move(read.record), offset < appliedTo);
            position += read.size;
        }
        if (position == 0) {
            // A record longer than what was read: read it whole, or wait for the rest to arrive.
            if (buffer.size() < 4)
                return;
            std::size_t length = 0;
            for (int i = 0; i < 4; ++i)
                length = length << 8 | static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]);
            recordNeeds = 4 + length;
            if (recordNeeds <= buffer.size() || journal.readTo + recordNeeds > size)
                return;
            continue;
        }
        recordNeeds = 0;
        journal.readTo += position;
    }
}

bool SyncExchange::acceptHeader(KnownJournal& journal, const JournalHeader& header)
{
    journal.key.reset();
    if (!header.sealing)
        return true;
    const JournalHeader::Sealing& sealing = *header.sealing;
    const std::string writer = "The journal of " + header.computerName + " (" + journal.path.filename().string() + ")";
    if (password_.empty()) {
        journal.problem = writer +
                          " is sealed under a password, and this diary has none: give this diary the same password "
                          "as the other computers. Nothing from it was applied.";
        return false;
    }
    if (!engine::MemoCipher::isAcceptedCost(sealing.cost) || sealing.salt.size() != engine::MemoCipher::kSaltSize) {
        journal.problem = writer + " names a key that cannot be used; it is damaged. Nothing from it was applied.";
        return false;
    }
    const engine::MemoCipher& key = keySalt_ && sealing.salt == *keySalt_ && sealing.cost == keyCost_
                                        ? *key_
                                        : keys_.keyFor(password_.view(), sealing.salt, sealing.cost);
    if (!key.verifyKeyCheck(sealing.keyCheck)) {
        journal.problem = writer +
                          " is sealed under another password: the computers must share one. If the password was "
                          "changed there, change it here too. Nothing from it was applied.";
        return false;
    }
    journal.key = key;
    return true;
}

void SyncExchange::forgetChangesOf(std::size_t journal)
{
    for (auto& [date, changes] : dates_)
        std::erase_if(changes, [&](const KnownChange& change) { return change.journal == journal; });
}

void SyncExchange::addChange(std::size_t journal, std::uint64_t offset, std::uint32_t size, JournalRecord record,
                             bool applied)
{
    clock_->observe(record.version);
    KnownChange change;
    change.change = {record.version, std::move(record.seen), record.kind == RecordKind::Delete};
    change.journal = journal;
    change.offset = offset;
    change.size = size;
    change.applied = applied;
    dates_[record.dateKey].push_back(std::move(change));
}

std::string SyncExchange::payloadText(const KnownChange& change, const std::string& dateKey) const
{
    const KnownJournal& journal = *journals_[change.journal];
    std::string bytes(change.size, '\0');
    const platform::File& file = change.journal == own_ && ownFile_ ? *ownFile_ : *journal.file;
    file.readAt(change.offset, bytes.data(), bytes.size());
    RecordRead read = decodeRecord(bytes);
    if (read.status != ReadStatus::Whole)
        throw SyncError(journal.path.string() + ": the record of " + dateKey + " at byte " +
                        std::to_string(change.offset) + " changed after it was read");
    if (!journal.key)
        return std::move(read.record.payload);
    try {
        return journal.key->open(read.record.payload, dateKey);
    } catch (const std::exception& error) {
        throw SyncError(journal.path.string() + ": the record of " + dateKey + " cannot be opened: " + error.what());
    }
}

std::vector<DateChange> SyncExchange::changesOf(const std::string& dateKey, bool appliedOnly) const
{
    std::vector<DateChange> found;
    if (const auto changes = dates_.find(dateKey); changes != dates_.end()) {
        for (const KnownChange& change : changes->second)
            if (change.applied || !appliedOnly)
                found.push_back(change.change);
    }
    return found;
}

std::optional<std::string> SyncExchange::mergedEntry(const std::string& dateKey, bool* keptApart,
                                                     bool appliedOnly) const
{
    std::vector<KnownChange> known;
    if (const auto found = dates_.find(dateKey); found != dates_.end()) {
        for (const KnownChange& change : found->second)
            if (change.applied || !appliedOnly)
                known.push_back(change);
    }
    std::vector<DateChange> changes;
    for (const KnownChange& change : known)
        changes.push_back(change.change);
    const std::vector<std::size_t> standing = standingChanges(changes);
    std::vector<StandingText> texts;
    for (const std::size_t i : standing) {
        if (changes[i].deleted)
            continue;
        std::string rtf = payloadText(known[i], dateKey);
        if (std::any_of(texts.begin(), texts.end(), [&](const StandingText& text) { return text.rtf == rtf; }))
            continue;
        const KnownJournal& journal = *journals_[known[i].journal];
        texts.push_back({journal.header ? journal.header->computerName : std::string(),
                         changes[i].version.milliseconds(), std::move(rtf)});
    }
    if (keptApart != nullptr)
        *keptApart = texts.size() > 1;
    if (texts.empty())
        return std::nullopt;
    if (texts.size() == 1)
        return std::move(texts.front().rtf);
    return composer_(texts);
}

std::string SyncExchange::sealed(const std::string& dateKey, const std::string& text) const
{
    return key_ ? key_->seal(text, dateKey) : text;
}

// Appends the records in one write and one flush.
void SyncExchange::appendOwn(const std::vector<JournalRecord>& records)
{
    if (records.empty())
        return;
    if (!ownFile_ || !ownFile_->isStillNamed() || ownFile_->size() != ownEnd_)
        splitFromSecondWriter(journalPath().filename().string() + " changed without this computer writing it");
    std::string bytes;
    std::vector<std::uint32_t> sizes;
    sizes.reserve(records.size());
    for (const JournalRecord& record : records) {
        const std::string encoded = record.encode();
        sizes.push_back(static_cast<std::uint32_t>(encoded.size()));
        bytes += encoded;
    }
    try {
        ownFile_->writeAt(ownEnd_, bytes);
        ownFile_->sync();
    } catch (const platform::FileError& error) {
        // A torn tail is cut off, so that the next record follows the last whole one.
        try {
            ownFile_->truncate(ownEnd_);
        } catch (const platform::FileError&) {
        }
        throw SyncError(std::string("The change was not recorded in the sync folder: ") + error.what());
    }
    std::uint64_t offset = ownEnd_;
    ownEnd_ += bytes.size();
    state_.ownSize = ownEnd_;
    for (std::size_t i = 0; i < records.size(); ++i) {
        JournalRecord head = records[i];
        head.payload.clear();
        addChange(own_, offset, sizes[i], std::move(head), true);
        offset += sizes[i];
    }
    if (own_ < journals_.size())
        journals_[own_]->readTo = std::max(journals_[own_]->readTo, ownEnd_);
}

void SyncExchange::recordChange(const std::string& dateKey, const std::optional<std::string>& rtf)
{
    appendOwn({changeRecord(dateKey, rtf)});
}

JournalRecord SyncExchange::changeRecord(const std::string& dateKey, const std::optional<std::string>& rtf)
{
    if (!password_.empty() && !key_)
        throw SyncError("The change was not recorded in the sync folder: no sync key");
    JournalRecord record;
    record.kind = rtf ? RecordKind::Entry : RecordKind::Delete;
    record.dateKey = dateKey;
    record.version = clock_->next();
    record.seen = seenAfter(changesOf(dateKey, true));
    if (rtf)
        record.payload = sealed(dateKey, *rtf);
    return record;
}

ExchangeReport SyncExchange::exchange(EntryTarget& diary, const std::function<bool(const std::string&)>& mustWait)
{
    ExchangeReport report;
    readJournals(&report);
    std::vector<std::pair<std::string, std::optional<std::string>>> changed;
    std::vector<std::vector<KnownChange>*> settled;
    for (auto& [date, changes] : dates_) {
        const bool pending =
            std::any_of(changes.begin(), changes.end(), [](const KnownChange& change) { return !change.applied; });
        if (!pending)
            continue;
        if (mustWait && mustWait(date)) {
            report.waiting.push_back(date);
            continue;
        }
        bool keptApart = false;
        std::optional<std::string> merged;
        std::optional<std::string> stored;
        try {
            merged = mergedEntry(date, &keptApart);
            stored = diary.storedEntry(date);
        } catch (const std::exception& error) {
            // Left unapplied, to be tried again at the next exchange; the rest goes on.
            report.problems.push_back("The change of " + date + " was not brought in: " + error.what());
            continue;
        }
        if (stored != merged) {
            changed.emplace_back(date, std::move(merged));
            report.stored.push_back(date);
            if (keptApart)
                report.keptApart.push_back(date);
        }
        settled.push_back(&changes);
    }
    diary.storeEntries(changed);
    for (std::vector<KnownChange>* changes : settled)
        for (KnownChange& change : *changes)
            change.applied = true;
    saveState();
    return report;
}

ExchangeReport SyncExchange::join(EntryTarget& diary)
{
    readJournals(nullptr);
    std::vector<JournalRecord> apart;
    for (const std::string& date : diary.storedDates()) {
        const std::optional<std::string> stored = diary.storedEntry(date);
        if (!stored)
            continue;
        const auto known = dates_.find(date);
        bool held = false;
        if (known != dates_.end()) {
            for (const KnownChange& change : known->second)
                if (!change.change.deleted && payloadText(change, date) == *stored)
                    held = true;
        }
        if (held)
            continue;
        // Written apart: it has seen none of the other computers' changes of the date.
        JournalRecord record;
        record.dateKey = date;
        record.version = clock_->next();
        record.payload = sealed(date, *stored);
        apart.push_back(std::move(record));
    }
    appendOwn(apart);
    return exchange(diary);
}

void SyncExchange::recordDiary(EntryTarget& diary)
{
    std::set<std::string> dates;
    for (const std::string& date : diary.storedDates())
        dates.insert(date);
    for (const auto& [date, changes] : dates_)
        if (!changes.empty())
            dates.insert(date);
    std::vector<JournalRecord> records;
    for (const std::string& date : dates) {
        const std::optional<std::string> stored = diary.storedEntry(date);
        const std::optional<std::string> merged =
            dates_.contains(date) && !dates_[date].empty() ? mergedEntry(date, nullptr) : std::optional<std::string>();
        if (stored == merged)
            continue;
        for (KnownChange& change : dates_[date])
            change.applied = true;
        records.push_back(changeRecord(date, stored));
    }
    appendOwn(records);
    saveState();
}

void SyncExchange::saveState()
{
    state_.applied.clear();
    for (std::size_t i = 0; i < journals_.size(); ++i) {
        const KnownJournal& journal = *journals_[i];
        if (!journal.header)
            continue;
        std::uint64_t offset = journal.readTo;
        for (const auto& [date, changes] : dates_)
            for (const KnownChange& change : changes)
                if (change.journal == i && !change.applied)
                    offset = std::min(offset, change.offset);
        state_.applied[nameOf(journal.path)] = {journal.header->incarnation, offset};
    }
    state_.ownSize = ownEnd_;
    state_.save(files(), options_.stateFile);
}

void SyncExchange::changePassword(std::string_view newPassword)
{
    std::optional<engine::MemoCipher> newKey;
    if (!newPassword.empty()) {
        const SyncKeySettings settings = SyncKeySettings::readOrCreate(files(), options_.syncFolder, options_.keyCost);
        keySalt_ = settings.salt;
        keyCost_ = settings.cost;
        newKey = keys_.keyFor(newPassword, settings.salt, settings.cost);
    }
    rewriteOwnJournal(newKey);
    password_ = engine::Secret(newPassword);
    key_ = std::move(newKey);
    // Other journals are checked against the new password at the next read.
    for (auto& journal : journals_)
        if (journal->path != journalPath())
            journal->file.reset();
}

void SyncExchange::compactWhenLarge()
{
    std::size_t ownRecords = 0;
    std::size_t ownDates = 0;
    for (const auto& [date, changes] : dates_) {
        const auto mine = std::count_if(changes.begin(), changes.end(),
                                        [&](const KnownChange& change) { return change.journal == own_; });
        ownRecords += static_cast<std::size_t>(mine);
        ownDates += mine > 0 ? 1 : 0;
    }
    if (ownRecords > 2 * ownDates + 64)
        compact();
}

void SyncExchange::compact()
{
    rewriteOwnJournal(key_);
}

// Writes this computer's journal anew beside it, with only the latest record
// of each date, sealed under `newKey`, and renames it over the old one.
void SyncExchange::rewriteOwnJournal(const std::optional<engine::MemoCipher>& newKey)
{
    const std::filesystem::path path = journalPath();
    JournalHeader header;
    header.computer = state_.computer;
    header.incarnation = randomNumber();
    header.computerName = options_.computerName;
    if (newKey)
        header.sealing = JournalHeader::Sealing{keyCost_, *keySalt_, newKey->makeKeyCheck()};
    std::string bytes = header.encode();
    struct Kept {
        std::string date;
        std::uint64_t offset;
        std::uint32_t size;
    };
    std::vector<Kept> kept;
    for (auto& [date, changes] : dates_) {
        const KnownChange* latest = nullptr;
        for (const KnownChange& change : changes) {
            if (change.journal == own_ && (latest == nullptr || latest->change.version < change.change.version))
                latest = &change;
        }
        if (latest == nullptr)
            continue;
        JournalRecord record;
        record.kind = latest->change.deleted ? RecordKind::Delete : RecordKind::Entry;
        record.dateKey = date;
        record.version = latest->change.version;
        record.seen = latest->change.seen;
        if (!latest->change.deleted) {
            const std::string text = payloadText(*latest, date);
            record.payload = newKey ? newKey->seal(text, date) : text;
        }
        const std::string encoded = record.encode();
        kept.push_back({date, bytes.size(), static_cast<std::uint32_t>(encoded.size())});
        bytes += encoded;
    }
    std::unique_ptr<platform::File> file;
    try {
        std::unique_ptr<platform::File> temporary = files().createTemporary(path);
        const std::filesystem::path temporaryPath = temporary->path();
        try {
            temporary->writeAt(0, bytes);
            temporary->sync();
            temporary.reset();
            files().rename(temporaryPath, path);
            files().syncFolder(options_.syncFolder);
        } catch (...) {
            files().remove(temporaryPath);
            throw;
        }
        file = files().open(path, platform::OpenMode::ReadWrite);
    } catch (const platform::FileError& error) {
        throw SyncError(std::string("This computer's journal could not be rewritten: ") + error.what());
    }
    // The index now points into the new file.
    for (auto& [date, changes] : dates_) {
        std::vector<KnownChange> others;
        for (KnownChange& change : changes)
            if (change.journal != own_)
                others.push_back(std::move(change));
        changes = std::move(others);
    }
    ownFile_ = std::move(file);
    ownEnd_ = bytes.size();
    state_.ownIncarnation = header.incarnation;
    state_.ownSize = ownEnd_;
    registerOwnJournal(header, newKey);
    for (const Kept& each : kept) {
        const RecordRead read = decodeRecord(std::string_view(bytes).substr(each.offset, each.size), false);
        addChange(own_, each.offset, each.size, read.record, true);
    }
    saveState();
}

}  // namespace dayvell::sync
