#include "store/sync/SyncExchange.h"

#include "platform/FileError.h"
#include "store/sync/EntryPacking.h"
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
    bool packed = false;
};

struct SyncExchange::KnownJournal {
    std::filesystem::path path;
    std::optional<JournalHeader> header;
    std::uint64_t identity = 0;
    std::uint64_t readTo = 0;
    std::optional<engine::MemoCipher> key;
    std::string problem;
    std::unique_ptr<platform::File> file;
    // A file found at the path and not taken up (still arriving, damaged,
    // refused), by identity and size: looked at again once it changes.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> passedOver;
    // Its header is to be checked again: this diary's password changed.
    bool recheck = false;
};

namespace {

constexpr std::size_t kReadChunk = std::size_t{8} << 20;
// More than any header takes.
constexpr std::size_t kHeaderPeek = 64 * 1024;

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

// Where a reading of records stopped: at `end` (Whole), before a record not
// whole yet (Incomplete), or at a damaged one.
struct ScanStop {
    ReadStatus status = ReadStatus::Whole;
    std::uint64_t offset = 0;
};

using RecordTaker = std::function<void(std::uint64_t offset, std::uint32_t size, JournalRecord record)>;

// Reads the records of `file` from `from` up to `end`, payloads left out,
// handing each whole one to `take`.
ScanStop scanRecords(const platform::File& file, std::uint64_t from, std::uint64_t end, const RecordTaker& take)
{
    std::string buffer;
    std::size_t recordNeeds = 0;
    std::uint64_t at = from;
    while (at < end) {
        const std::size_t want =
            std::max(recordNeeds, static_cast<std::size_t>(std::min<std::uint64_t>(end - at, kReadChunk)));
        buffer.resize(want);
        buffer.resize(std::min<std::uint64_t>(file.readUpTo(at, buffer.data(), buffer.size()), end - at));
        std::size_t position = 0;
        while (position < buffer.size()) {
            RecordRead read = decodeRecord(std::string_view(buffer).substr(position), false);
            if (read.status == ReadStatus::Damaged)
                return {ReadStatus::Damaged, at + position};
            if (read.status == ReadStatus::Incomplete)
                break;
            take(at + position, static_cast<std::uint32_t>(read.size), std::move(read.record));
            position += read.size;
        }
        if (position == 0) {
            // A record longer than what was read: read it whole, or wait for the rest to arrive.
            if (buffer.size() < 4)
                return {ReadStatus::Incomplete, at};
            std::size_t length = 0;
            for (int i = 0; i < 4; ++i)
                length = length << 8 | static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]);
            recordNeeds = 4 + length;
            if (recordNeeds <= buffer.size() || at + recordNeeds > end)
                return {ReadStatus::Incomplete, at};
            continue;
        }
        recordNeeds = 0;
        at += position;
    }
    return {ReadStatus::Whole, at};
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
    own.passedOver.reset();
    own.recheck = false;
    own.file = files().open(path, platform::OpenMode::ReadOnly);
    if (const auto status = files().status(path))
        own.identity = status->identity;
}

void SyncExchange::useOwnJournal()
{
    const std::filesystem::path path = journalPath();
    removeOwnLeftovers();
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
    // A rewrite stopped after its rename and before the state named the new file.
    if (read.status == ReadStatus::Whole && state_.replacing &&
        read.header.incarnation == state_.replacing->incarnation && size >= state_.replacing->size) {
        state_.ownIncarnation = state_.replacing->incarnation;
        state_.ownSize = state_.replacing->size;
    }
    state_.replacing.reset();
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

// A rewrite of the own journal stopped before its rename leaves the new file
// beside it; no other computer reads it, and it is removed.
void SyncExchange::removeOwnLeftovers()
{
    const std::string prefix = journalPath().filename().string() + ".";
    for (const std::string& name : files().list(options_.syncFolder)) {
        if (name.starts_with(prefix)) {
            try {
                files().remove(options_.syncFolder / name);
            } catch (const platform::FileError&) {
                // Tried again at the next open; it does no harm meanwhile.
            }
        }
    }
}

// Two computers came to write under one id (a copied state folder, say):
// this one takes a new id and a new journal, and the old journal is read as
// another computer's, so no history is merged into one writer's.
void SyncExchange::splitFromSecondWriter(const std::string& why)
{
    const std::string old = journalPath().filename().string();
    ownFile_.reset();
    ownLatestBytes_ = 0;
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
    if (!journal.file || journal.recheck || status->identity != journal.identity || status->size < journal.readTo ||
        !sameIncarnation(journal)) {
        if (!takeUpFile(journal, index, *status))
            return;
    }
    if (!journal.header)
        return;
    const std::uint64_t appliedTo = appliedOffset(journal);
    const ScanStop stop = scanRecords(*journal.file, journal.readTo, journal.file->size(),
                                      [&](std::uint64_t offset, std::uint32_t size, JournalRecord record) {
                                          addChange(index, offset, size, std::move(record), offset < appliedTo);
                                      });
    journal.readTo = stop.offset;
    if (stop.status == ReadStatus::Damaged)
        journal.problem = journal.path.string() + " is damaged at byte " + std::to_string(stop.offset) +
                          "; the records before it were applied, nothing after it.";
}

// Whether the file read so far still holds the journal it held: a sync
// service may write a new file over the old one in place.
bool SyncExchange::sameIncarnation(const KnownJournal& journal) const
{
    if (!journal.header)
        return true;
    std::string head(kHeaderPeek, '\0');
    head.resize(journal.file->readUpTo(0, head.data(), head.size()));
    const HeaderRead read = decodeHeader(head);
    return read.status == ReadStatus::Whole && read.header.incarnation == journal.header->incarnation;
}

std::uint64_t SyncExchange::appliedOffset(const KnownJournal& journal) const
{
    const auto applied = state_.applied.find(nameOf(journal.path));
    return applied != state_.applied.end() && journal.header &&
                   applied->second.incarnation == journal.header->incarnation
               ? applied->second.offset
               : 0;
}

// The file now at the journal's path is another than the one read so far: a
// sync service's new copy of it (the same journal, grown), or the journal
// written anew. A journal written anew is taken up in place of what was read
// of the old one only once the records it kept have all arrived, so that no
// change read before goes missing meanwhile. Answers whether the journal is
// to be read on.
bool SyncExchange::takeUpFile(KnownJournal& journal, std::size_t index, const platform::FileStatus& status)
{
    const std::pair<std::uint64_t, std::uint64_t> seen{status.identity, status.size};
    if (journal.passedOver == seen)
        return false;
    const auto passOver = [&](std::string problem) {
        journal.passedOver = seen;
        if (!problem.empty())
            journal.problem = std::move(problem);
        return false;
    };
    std::unique_ptr<platform::File> file = files().open(journal.path, platform::OpenMode::ReadOnly);
    std::string head(kHeaderPeek, '\0');
    head.resize(file->readUpTo(0, head.data(), head.size()));
    const HeaderRead read = decodeHeader(head);
    if (read.newerFormat != 0)
        return passOver(journal.path.string() + " was written by a newer version of Dayvell (journal format " +
                        std::to_string(read.newerFormat) +
                        "); update Dayvell on this computer. Nothing from it was applied.");
    if (read.status == ReadStatus::Incomplete)
        return passOver({});  // still arriving
    if (read.status == ReadStatus::Damaged)
        return passOver(journal.path.string() + " is not a journal of Dayvell, or its header is damaged.");
    std::optional<engine::MemoCipher> key;
    if (std::string refusal = keyFor(journal, read.header, key); !refusal.empty())
        return passOver(std::move(refusal));
    const bool sameJournal = journal.header && journal.header->incarnation == read.header.incarnation;
    if (sameJournal && status.size < journal.readTo)
        return passOver({});  // a copy of it cut short, still arriving
    journal.recheck = false;
    if (sameJournal) {
        journal.file = std::move(file);
        journal.identity = status.identity;
        journal.key = std::move(key);
        journal.problem.clear();
        journal.passedOver.reset();
        return true;
    }
    struct Kept {
        std::uint64_t offset;
        std::uint32_t size;
        JournalRecord record;
    };
    std::vector<Kept> kept;
    const std::uint64_t keptEnd = std::max<std::uint64_t>(read.header.copiedEnd, read.size);
    if (status.size < keptEnd)
        return passOver({});  // the records it kept are still arriving
    const ScanStop stop =
        scanRecords(*file, read.size, keptEnd, [&](std::uint64_t offset, std::uint32_t size, JournalRecord record) {
            kept.push_back({offset, size, std::move(record)});
        });
    if (stop.status == ReadStatus::Damaged)
        return passOver(journal.path.string() + " was written anew and is damaged at byte " +
                        std::to_string(stop.offset) + "; what was read of it before stays in use.");
    if (stop.status != ReadStatus::Whole)
        return passOver({});
    // What was applied of the old file is applied of the new one: the records it kept are the same changes.
    std::set<Version> applied;
    for (const auto& [date, changes] : dates_)
        for (const KnownChange& change : changes)
            if (change.journal == index && change.applied)
                applied.insert(change.change.version);
    forgetChangesOf(index);
    journal.file = std::move(file);
    journal.identity = status.identity;
    journal.header = read.header;
    journal.key = std::move(key);
    journal.readTo = keptEnd;
    journal.problem.clear();
    journal.passedOver.reset();
    const std::uint64_t appliedTo = appliedOffset(journal);
    for (Kept& each : kept) {
        const bool done = each.offset < appliedTo || applied.contains(each.record.version);
        addChange(index, each.offset, each.size, std::move(each.record), done);
    }
    return true;
}

// The key that opens the journal's records, or why none does.
std::string SyncExchange::keyFor(const KnownJournal& journal, const JournalHeader& header,
                                 std::optional<engine::MemoCipher>& key) const
{
    key.reset();
    if (!header.sealing)
        return {};
    const JournalHeader::Sealing& sealing = *header.sealing;
    const std::string writer = "The journal of " + header.computerName + " (" + journal.path.filename().string() + ")";
    if (password_.empty())
        return writer +
               " is sealed under a password, and this diary has none: give this diary the same password as the "
               "other computers. Nothing from it was applied.";
    if (!engine::MemoCipher::isAcceptedCost(sealing.cost) || sealing.salt.size() != engine::MemoCipher::kSaltSize)
        return writer + " names a key that cannot be used; it is damaged. Nothing from it was applied.";
    const engine::MemoCipher& found = keySalt_ && sealing.salt == *keySalt_ && sealing.cost == keyCost_
                                          ? *key_
                                          : keys_.keyFor(password_.view(), sealing.salt, sealing.cost);
    if (!found.verifyKeyCheck(sealing.keyCheck))
        return writer + " is sealed under another password: the computers must share one. If the password was changed "
                        "there, change it here too. Nothing from it was applied.";
    key = found;
    return {};
}

void SyncExchange::forgetChangesOf(std::size_t journal)
{
    for (auto& [date, changes] : dates_)
        std::erase_if(changes, [&](const KnownChange& change) { return change.journal == journal; });
    if (journal == own_)
        ownLatestBytes_ = 0;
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
    change.packed = record.kind == RecordKind::PackedEntry;
    std::vector<KnownChange>& changes = dates_[record.dateKey];
    if (journal == own_) {
        const KnownChange* latest = latestOwn(changes);
        if (latest == nullptr || latest->change.version < change.change.version)
            ownLatestBytes_ += std::uint64_t{size} - (latest != nullptr ? latest->size : 0);
    }
    changes.push_back(std::move(change));
}

std::string SyncExchange::payloadText(const KnownChange& change, const std::string& dateKey) const
{
    const KnownJournal& journal = *journals_[change.journal];
    std::string bytes(change.size, '\0');
    const platform::File& file = change.journal == own_ && ownFile_ ? *ownFile_ : *journal.file;
    file.readAt(change.offset, bytes.data(), bytes.size());
    RecordRead read = decodeRecord(bytes);
    // A sync service may have written the file anew in place since: another record may lie there now.
    if (read.status != ReadStatus::Whole || read.record.dateKey != dateKey ||
        read.record.version != change.change.version)
        throw SyncError(journal.path.string() + ": the record of " + dateKey + " at byte " +
                        std::to_string(change.offset) + " changed after it was read");
    std::string text = std::move(read.record.payload);
    if (journal.key) {
        try {
            text = journal.key->open(text, dateKey);
        } catch (const std::exception& error) {
            throw SyncError(journal.path.string() + ": the record of " + dateKey +
                            " cannot be opened: " + error.what());
        }
    }
    if (change.packed)
        return unpackEntry(text, journal.path.string() + ", the record of " + dateKey);
    return text;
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
        *keptApart = false;
    if (texts.empty())
        return std::nullopt;
    if (texts.size() == 1)
        return std::move(texts.front().rtf);
    std::string composed = composer_(texts);
    if (keptApart != nullptr)
        *keptApart = composed != texts.front().rtf;
    return composed;
}

// Makes the record an entry of `text`, packed when `packed`, sealed under `key` when there is one.
void SyncExchange::setText(JournalRecord& record, const std::string& text, const std::optional<engine::MemoCipher>& key,
                           bool packed)
{
    record.kind = packed ? RecordKind::PackedEntry : RecordKind::Entry;
    record.payload = packed ? packEntry(text) : text;
    if (key)
        record.payload = key->seal(record.payload, record.dateKey);
}

// A journal of the first format is appended to in that format, so that
// computers not updated yet read it on, until it is written anew.
bool SyncExchange::ownPacks() const
{
    return own_ >= journals_.size() || !journals_[own_]->header || journals_[own_]->header->format >= 2;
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
    record.kind = RecordKind::Delete;
    record.dateKey = dateKey;
    record.version = clock_->next();
    record.seen = seenAfter(changesOf(dateKey, true));
    if (rtf)
        setText(record, *rtf, key_, ownPacks());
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
        setText(record, *stored, key_, ownPacks());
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
        // Against what the diary holds of the journals: a change not applied yet was never in it, so the
        // diary's text has not seen it, and the two stand side by side at the next exchange.
        const std::optional<std::string> merged = dates_.contains(date) && !dates_[date].empty()
                                                      ? mergedEntry(date, nullptr, true)
                                                      : std::optional<std::string>();
        if (stored == merged)
            continue;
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
    rewriteOwnJournal(newKey, true);
    password_ = engine::Secret(newPassword);
    key_ = std::move(newKey);
    // Other journals are checked against the new password at the next read.
    for (auto& journal : journals_) {
        if (journal->path != journalPath()) {
            journal->recheck = true;
            journal->passedOver.reset();
        }
    }
}

void SyncExchange::compactWhenLarge()
{
    const std::uint64_t replaced = ownEnd_ > ownLatestBytes_ ? ownEnd_ - ownLatestBytes_ : 0;
    if (replaced > ownLatestBytes_ / kReplacedShare + kReplacedFloor)
        compact();
}

void SyncExchange::compact()
{
    rewriteOwnJournal(key_, false);
}

const SyncExchange::KnownChange* SyncExchange::latestOwn(const std::vector<KnownChange>& changes) const
{
    const KnownChange* latest = nullptr;
    for (const KnownChange& change : changes) {
        if (change.journal == own_ && (latest == nullptr || latest->change.version < change.change.version))
            latest = &change;
    }
    return latest;
}

// Writes this computer's journal anew beside it, with only the latest record
// of each date (copied as they are, or sealed anew under `newKey` when
// `reseal`), and renames it over the old one. The state names the new file
// as a replacement before the rename, so that a crash on either side of it
// leaves a journal this computer knows as its own. Other computers take the
// new file up once every record it kept has reached them (its header says
// where they end).
void SyncExchange::rewriteOwnJournal(const std::optional<engine::MemoCipher>& newKey, bool reseal)
{
    const std::filesystem::path path = journalPath();
    JournalHeader header;
    header.computer = state_.computer;
    header.incarnation = randomNumber();
    header.computerName = options_.computerName;
    if (newKey)
        header.sealing = JournalHeader::Sealing{keyCost_, *keySalt_, newKey->makeKeyCheck()};
    struct Kept {
        const std::string* date;
        const KnownChange* change;
        std::uint32_t size;
        std::optional<std::string> written;  // the record written anew; nothing when copied as it is
    };
    std::vector<Kept> kept;
    header.copiedEnd = 1;  // its size does not depend on its value
    std::uint64_t end = header.encode().size();
    for (const auto& [date, changes] : dates_) {
        const KnownChange* latest = latestOwn(changes);
        if (latest == nullptr)
            continue;
        // Entries of the first format are packed on the way.
        const bool copied = !reseal && (latest->change.deleted || latest->packed);
        std::optional<std::string> written;
        if (!copied)
            written = resealed(*latest, date, newKey);
        const std::uint32_t size = written ? static_cast<std::uint32_t>(written->size()) : latest->size;
        kept.push_back({&date, latest, size, std::move(written)});
        end += size;
    }
    header.copiedEnd = end;
    std::unique_ptr<platform::File> file;
    try {
        std::unique_ptr<platform::File> temporary = files().createTemporary(path);
        const std::filesystem::path temporaryPath = temporary->path();
        try {
            std::string bytes = header.encode();
            std::uint64_t written = 0;
            for (const Kept& each : kept) {
                if (each.written) {
                    bytes += *each.written;
                } else {
                    const std::size_t at = bytes.size();
                    bytes.resize(at + each.size);
                    ownFile_->readAt(each.change->offset, bytes.data() + at, each.size);
                }
                if (bytes.size() >= kReadChunk) {
                    temporary->writeAt(written, bytes);
                    written += bytes.size();
                    bytes.clear();
                }
            }
            temporary->writeAt(written, bytes);
            temporary->sync();
            temporary.reset();
            state_.replacing = SyncState::Replacement{header.incarnation, end};
            state_.save(files(), options_.stateFile);
            files().rename(temporaryPath, path);
            files().syncFolder(options_.syncFolder);
        } catch (...) {
            state_.replacing.reset();
            files().remove(temporaryPath);
            throw;
        }
        file = files().open(path, platform::OpenMode::ReadWrite);
    } catch (const platform::FileError& error) {
        throw SyncError(std::string("This computer's journal could not be rewritten: ") + error.what());
    }
    // The index now points into the new file.
    std::vector<std::pair<std::string, KnownChange>> moved;
    std::uint64_t offset = header.encode().size();
    for (const Kept& each : kept) {
        KnownChange change = *each.change;
        change.offset = offset;
        change.size = each.size;
        change.packed = !change.change.deleted;
        offset += each.size;
        moved.emplace_back(*each.date, std::move(change));
    }
    forgetChangesOf(own_);
    for (auto& [date, change] : moved) {
        ownLatestBytes_ += change.size;
        dates_[date].push_back(std::move(change));
    }
    ownFile_ = std::move(file);
    ownEnd_ = end;
    state_.ownIncarnation = header.incarnation;
    state_.ownSize = ownEnd_;
    state_.replacing.reset();
    registerOwnJournal(header, newKey);
    saveState();
}

// The record of `change` with its text sealed under `newKey` (plain without one).
std::string SyncExchange::resealed(const KnownChange& change, const std::string& dateKey,
                                   const std::optional<engine::MemoCipher>& newKey) const
{
    JournalRecord record;
    record.kind = RecordKind::Delete;
    record.dateKey = dateKey;
    record.version = change.change.version;
    record.seen = change.change.seen;
    if (!change.change.deleted)
        setText(record, payloadText(change, dateKey), newKey, true);
    return record.encode();
}

}  // namespace dayvell::sync
