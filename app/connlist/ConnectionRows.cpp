/*
 * Holds the rows of a connection list in packed form, in fixed-size memory blocks, and rebuilds a
 * full ConnectionRow on access. Texts are stored once each in a table, and a row keeps only their
 * ids. Blocks given up by one list go to a spare list shared by the whole process, guarded by a
 * mutex, from which the next list takes them before asking the system for memory.
 */
#include "ConnectionRows.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <type_traits>

#include <sys/mman.h>

namespace vantrel::app::connlist {

// Slot 0 holds a null string for good, so id 0 can mean "no text" in each packed row.
ConnectionRows::ConnectionRows() : m_texts(1) {}

// The result is a copy; changing it doesn't change the stored row.
ConnectionRow ConnectionRows::operator[](std::size_t i) const
{
    const PackedRow& p = packed(i);
    const auto optionalText = [this](quint32 id) { return id ? std::optional<QString>(m_texts[id]) : std::nullopt; };
    ConnectionRow r;
    r.baseFee = p.baseFee;
    r.beginn = OleDate(p.beginn);
    r.ende = OleDate(p.ende);
    r.dauer = p.dauer;
    r.dauerStr = optionalText(p.dauerStr);
    // The flag tells a missing field from a stored 0, which the packed number alone could not.
    if (p.has & PackedRow::HasEinheiten)
        r.einheiten = p.einheiten;
    r.einheitenListe = p.einheitenListe;
    r.fee = p.fee;
    if (p.has & PackedRow::HasTelefon)
        r.telefon = p.telefon;
    if (p.has & PackedRow::HasProviderFee)
        r.providerFee = p.providerFee;
    r.provider = m_texts[p.provider];
    r.verbindung = optionalText(p.verbindung);
    r.kategorien = optionalText(p.kategorien);
    r.kommentar = optionalText(p.kommentar);
    r.ipAdresse = m_texts[p.ipAdresse];
    if (p.has & PackedRow::HasGesamt)
        r.datenGesamt = Currency::fromRaw(p.datenGesamt);
    if (p.has & PackedRow::HasGesendet)
        r.datenGesendet = Currency::fromRaw(p.datenGesendet);
    if (p.has & PackedRow::HasEmpfangen)
        r.datenEmpfangen = Currency::fromRaw(p.datenEmpfangen);
    // Derived from the packed row, so push_back stores nothing for it.
    r.datenListe = p.datenListe();
    r.marked = p.marked;
    r.unitsRunning = p.unitsRunning;
    r.feeRunning = p.feeRunning;
    r.dataRunning = Currency::fromRaw(p.dataRunning);
    r.smallImage = p.smallImage;
    r.largeImage = p.largeImage;
    return r;
}

namespace {

// Blocks whose rows went, until the next read takes them or releaseSpareBlocks().
struct SpareBlocks {
    std::mutex lock;
    std::vector<void*> blocks;
};

SpareBlocks& spare()
{
    static auto* s = new SpareBlocks;   // never destroyed: rows may outlive other statics
    return *s;
}

} // namespace

PackedRow* ConnectionRows::newBlock()
{
    {
        SpareBlocks& s = spare();
        const std::lock_guard<std::mutex> guard(s.lock);
        if (!s.blocks.empty()) {
            // The block still holds the bytes of its former rows; append constructs over them.
            void* p = s.blocks.back();
            s.blocks.pop_back();
            return static_cast<PackedRow*>(p);
        }
    }
    void* p = ::mmap(nullptr, kBlock * sizeof(PackedRow), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, not null, so a null test would miss it.
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<PackedRow*>(p);
}

// The deleter behind m_blocks: it keeps the memory mapped and passes it on. Row destructors are
// not run, which the assertion in append makes permissible.
void ConnectionRows::BlockFree::operator()(PackedRow* p) const
{
    SpareBlocks& s = spare();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.blocks.push_back(p);
}

void ConnectionRows::releaseSpareBlocks()
{
    std::vector<void*> blocks;
    {
        SpareBlocks& s = spare();
        const std::lock_guard<std::mutex> guard(s.lock);
        // The list is taken over under the lock and unmapped outside it, so other threads don't
        // wait for the system calls. Blocks still in use by a list are not touched.
        blocks.swap(s.blocks);
    }
    for (void* p : blocks)
        ::munmap(p, kBlock * sizeof(PackedRow));
}

PackedRow& ConnectionRows::append()
{
    static_assert(std::is_trivially_destructible_v<PackedRow>);
    // The shifted size is the index of the block for the next row. If blocks held 4 rows, size 8
    // with two blocks gives 2, so a third is needed.
    if ((m_size >> kShift) == m_blocks.size())
        m_blocks.emplace_back(newBlock());
    PackedRow* block = m_blocks[m_size >> kShift].get();
    const std::size_t at = m_size & kMask;
    // A row two ahead is written soon: asking for its lines now lets the memory's
    // latency pass while the engine steps to it (a long list's rows are cold).
    if (at + 2 < kBlock) {
        const char* ahead = reinterpret_cast<const char*>(block + at + 2);
        for (std::size_t b = 0; b < sizeof(PackedRow); b += 64)
            __builtin_prefetch(ahead + b, 1);
        // Steps of 64 bytes can miss the last cache line when a row doesn't start on a line
        // boundary, so its final byte is asked for too.
        __builtin_prefetch(ahead + sizeof(PackedRow) - 1, 1);
    }
    // Constructing anew matters for recycled blocks: push_back only adds bits to `has` and relies
    // on none being left over.
    PackedRow* p = new (block + at) PackedRow();
    ++m_size;
    return *p;
}

void ConnectionRows::push_back(const ConnectionRow& r)
{
    PackedRow& p = append();
    p.baseFee = r.baseFee;
    p.beginn = r.beginn.serial();
    p.ende = r.ende.serial();
    p.dauer = r.dauer;
    p.dauerStr = text(r.dauerStr);
    if (r.einheiten) {
        p.has |= PackedRow::HasEinheiten;
        p.einheiten = *r.einheiten;
    }
    p.einheitenListe = r.einheitenListe;
    p.fee = r.fee;
    if (r.telefon) {
        p.has |= PackedRow::HasTelefon;
        p.telefon = *r.telefon;
    }
    if (r.providerFee) {
        p.has |= PackedRow::HasProviderFee;
        p.providerFee = *r.providerFee;
    }
    // These two are plain strings, so null is mapped to id 0 by hand; the optional texts get that
    // from text().
    p.provider = r.provider.isNull() ? 0 : text(r.provider);
    p.verbindung = text(r.verbindung);
    p.kategorien = text(r.kategorien);
    p.kommentar = text(r.kommentar);
    p.ipAdresse = r.ipAdresse.isNull() ? 0 : text(r.ipAdresse);
    const std::pair<const std::optional<Currency>*, std::pair<quint16, qint64*>> data[] = {
        {&r.datenGesamt, {PackedRow::HasGesamt, &p.datenGesamt}},
        {&r.datenGesendet, {PackedRow::HasGesendet, &p.datenGesendet}},
        {&r.datenEmpfangen, {PackedRow::HasEmpfangen, &p.datenEmpfangen}},
    };
    for (const auto& [value, target] : data)
        if (*value) {
            p.has |= target.first;
            *target.second = (*value)->raw();
        }
    p.marked = r.marked;
    p.unitsRunning = r.unitsRunning;
    p.feeRunning = r.feeRunning;
    p.dataRunning = r.dataRunning.raw();
    p.smallImage = qint8(r.smallImage);
    p.largeImage = qint8(r.largeImage);
}

void ConnectionRows::truncate(std::size_t n)
{
    if (n >= m_size)
        return;
    m_size = n;
    // Rounds up to whole blocks: with 4 rows to a block, 5 rows keep (5 + 3) >> 2 = 2 blocks, and
    // 0 rows keep none. The text table is left as it is.
    m_blocks.resize((n + kMask) >> kShift);
}

void ConnectionRows::clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_size = 0;
    // Slot 0 must exist again before the next row. The ids are dropped with the texts, since they
    // index into that table.
    m_texts.assign(1, QString());
    m_texts.shrink_to_fit();
    m_textIds = {};
}

// Equal texts share one id, so a provider repeated in thousands of rows is stored once. The map
// keeps its own copy of the key because the caller's bytes may be temporary.
quint32 ConnectionRows::text(QByteArrayView utf8)
{
    const std::string_view key(utf8.data() ? utf8.data() : "", std::size_t(utf8.size()));
    if (const auto it = m_textIds.find(key); it != m_textIds.end())
        return it->second;
    // Taken before the push, so it is the index the new text will get.
    const auto id = quint32(m_texts.size());
    m_texts.push_back(QString::fromUtf8(utf8));
    m_textIds.emplace(std::string(key), id);
    return id;
}

quint32 ConnectionRows::text(const std::optional<QString>& value)
{
    if (!value)
        return 0;
    const QByteArray utf8 = value->toUtf8();
    return text(QByteArrayView(utf8));
}

ConnectionRows ConnectionRows::first(std::size_t n) const
{
    std::vector<std::size_t> order(std::min(n, m_size));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    ConnectionRows head;
    // The whole text table is copied, even for a few rows, so that the ids in the copied rows stay
    // valid.
    head.m_texts = m_texts;
    head.m_textIds = m_textIds;
    for (const std::size_t i : order)
        head.append() = packed(i);
    return head;
}

// Each entry names the old index for the next new position: {2, 0, 1} puts old row 2 first. An
// index left out drops its row. Texts are moved and ids stay unchanged, but the running totals
// travel with their rows and still reflect the former order.
void ConnectionRows::reorder(const std::vector<std::size_t>& order)
{
    ConnectionRows sorted;
    sorted.m_texts = std::move(m_texts);
    sorted.m_textIds = std::move(m_textIds);
    for (const std::size_t i : order)
        sorted.append() = packed(i);
    *this = std::move(sorted);
}

} // namespace vantrel::app::connlist
