#pragma once
#include "ConnectionRow.h"

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel::app::connlist {

// One row as the list keeps it: numbers in place, texts as numbers of a shared
// text table. About a quarter of a ConnectionRow, and no allocation per row.
struct PackedRow {
    double beginn = 0.0, ende = 0.0;
    double telefon = 0.0, providerFee = 0.0;
    qint64 einheiten = 0;
    qint64 datenGesamt = 0, datenGesendet = 0, datenEmpfangen = 0;   // Currency raw
    qint64 dataRunning = 0;
    qint32 dauer = 0, einheitenListe = 0, unitsRunning = 0;
    float fee = 0.0f, feeRunning = 0.0f;
    // Text numbers: 0 is Null.
    quint32 dauerStr = 0, provider = 0, verbindung = 0, kategorien = 0, kommentar = 0, ipAdresse = 0;
    quint16 has = 0;   // which optional numbers have a value (Has… below)
    bool baseFee = false, marked = false;
    qint8 smallImage = 1, largeImage = 1;

    enum : quint16 { HasEinheiten = 1, HasTelefon = 2, HasProviderFee = 4, HasGesamt = 8, HasGesendet = 16, HasEmpfangen = 32 };
    Currency datenListe() const { return baseFee ? Currency() : Currency::fromRaw(datenGesamt); }
};

// The rows of one read in list order. Equal texts are kept once (a provider or a
// target name repeats in nearly every row), and rows go into blocks of fixed size,
// so a growing list never copies what it holds and memory follows the rows shown.
// operator[] gives a ConnectionRow made when asked.
class ConnectionRows {
public:
    ConnectionRows();

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    ConnectionRow operator[](std::size_t i) const;
    const PackedRow& packed(std::size_t i) const { return m_blocks[i >> kShift].get()[i & kMask]; }
    PackedRow& packed(std::size_t i) { return m_blocks[i >> kShift].get()[i & kMask]; }

    // A new row at the end, all values empty.
    PackedRow& append();
    void push_back(const ConnectionRow& row);
    // Keeps the first n rows.
    void truncate(std::size_t n);
    void clear();
    // The text's number in the table (0 for Null); equal texts get one number.
    quint32 text(QByteArrayView utf8);
    quint32 text(const std::optional<QString>& text);
    // The last text a column gave and its number: a column repeating its value row
    // after row is answered by comparing bytes, without hashing them.
    struct RecentText {
        std::string utf8;
        quint32 id = 0;
    };
    quint32 text(QByteArrayView utf8, RecentText& recent)
    {
        const std::string_view key(utf8.data() ? utf8.data() : "", std::size_t(utf8.size()));
        if (recent.id == 0 || key != recent.utf8) {
            recent.id = text(utf8);
            recent.utf8.assign(key);
        }
        return recent.id;
    }
    const QString& textOf(quint32 id) const { return m_texts[id]; }
    // A copy of the first n rows.
    ConnectionRows first(std::size_t n) const;
    // Blocks of rows that went are kept for the next read, whose rows then land in
    // memory already mapped (mapping fresh pages costs more than filling them); this
    // gives the kept ones back to the system. Called when a read has ended.
    static void releaseSpareBlocks();
    // The rows in the order of `order` (positions of this list).
    void reorder(const std::vector<std::size_t>& order);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ConnectionRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ConnectionRow;
        const_iterator(const ConnectionRows* rows, std::size_t i) : m_rows(rows), m_i(i) {}
        ConnectionRow operator*() const { return (*m_rows)[m_i]; }
        const_iterator& operator++() { ++m_i; return *this; }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
    private:
        const ConnectionRows* m_rows;
        std::size_t m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

private:
    static constexpr std::size_t kShift = 12, kBlock = std::size_t(1) << kShift, kMask = kBlock - 1;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    // Blocks are mapped from the system on their own, not taken from the heap: the
    // heap stays unfragmented for the database's pages, and a block's memory goes
    // back to the system as a whole (releaseSpareBlocks).
    struct BlockFree {
        void operator()(PackedRow* p) const;
    };
    static PackedRow* newBlock();
    std::vector<std::unique_ptr<PackedRow, BlockFree>> m_blocks;
    std::size_t m_size = 0;
    std::vector<QString> m_texts;   // [0] stands for Null
    std::unordered_map<std::string, quint32, Hash, std::equal_to<>> m_textIds;
};

} // namespace vantrel::app::connlist
