#pragma once

#include <QVariant>
#include <QVector>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// The rows a Query holds, kept lean: a large list costs mostly the fresh memory it touches.
// Every row has the same number of cells; a cell is eight bytes (a whole number, a number, or
// where its text or other value lies) and a kind byte. Rows lie in blocks that are never moved
// (a row's number stays its place); texts as the engine gives them (UTF-8) in an arena of their
// own, a text repeated down a column stored once. Values of other kinds (dates, bytes, typed
// empty values a window set) are kept as they were given.
class RowStore
{
public:
    RowStore() = default;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    // Forgets every row and value; rows from now on have `width` cells.
    void reset(int width);
    int width() const { return m_width; }
    std::uint32_t rowCount() const { return m_rows; }

    std::uint32_t addRow();                    // a row of empty cells; returns its number
    std::uint32_t copyRow(std::uint32_t from); // a new row with the values of another

    QVariant value(std::uint32_t row, int column) const;
    // A whole number or a number as a double (`whole`: it is a whole number); false for a cell of
    // any other kind.
    bool numberAt(std::uint32_t row, int column, double *number, bool *whole = nullptr) const;
    // A text read from the engine as it lies (UTF-8, valid until the store changes); false for a
    // cell of any other kind.
    bool textAt(std::uint32_t row, int column, std::string_view *utf8) const;
    QVector<QVariant> values(std::uint32_t row) const;
    bool sameValues(std::uint32_t a, std::uint32_t b) const;

    void set(std::uint32_t row, int column, const QVariant &value);
    void setNull(std::uint32_t row, int column) { cell(row, column) = {0, Kind::Null}; }
    void setInteger(std::uint32_t row, int column, std::int64_t value)
    {
        cell(row, column) = {std::uint64_t(value), Kind::Integer};
    }
    void setNumber(std::uint32_t row, int column, double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        cell(row, column) = {bits, Kind::Number};
    }
    // A text read from the engine. The same text as the column's previous one, or one of the
    // column's first distinct texts, is shared instead of stored again.
    void setText(std::uint32_t row, int column, std::string_view utf8);

private:
    enum class Kind : std::uint8_t { Null, Integer, Number, Text, Other };
    struct CellRef
    {
        std::uint64_t &bits;
        Kind &kind;
        CellRef &operator=(std::pair<std::uint64_t, Kind> v)
        {
            bits = v.first;
            kind = v.second;
            return *this;
        }
    };
    // A block of rows: their cells' values, then their kinds. The first few blocks of a store
    // are small; a store that outgrows them takes its further rows in blocks of a large page
    // (taken and let go by the system at once: a list of a hundred thousand rows touches far
    // fewer pages).
    class Block
    {
    public:
        Block(std::size_t rows, int width, bool large);
        ~Block();
        Block(Block &&other) noexcept;
        Block(const Block &) = delete;
        Block &operator=(const Block &) = delete;
        Block &operator=(Block &&) = delete;
        std::uint64_t *bits = nullptr;
        Kind *kinds = nullptr;

    private:
        void *m_memory = nullptr;
        std::size_t m_bytes = 0;
        bool m_mapped = false;
    };
    // Per column: the texts shared down it.
    struct ColumnTexts
    {
        std::string_view last;
        std::uint64_t lastBits = 0;
        bool any = false;
        // Lookups that found nothing since `seen` filled up; past a limit the column is taken for
        // one of distinct values and only compared with its previous text.
        std::uint32_t missesWhenFull = 0;
        std::unordered_map<std::string_view, std::uint64_t> seen;
    };

    // The row being filled is found at once; any other through its block.
    CellRef cell(std::uint32_t row, int column)
    {
        if (row == m_fillRow)
            return {m_fillBits[column], m_fillKinds[column]};
        return placedCell(row, column);
    }
    CellRef placedCell(std::uint32_t row, int column);
    // The block of a row and the row's first cell in it.
    std::pair<std::uint32_t, std::size_t> place(std::uint32_t row) const;
    std::uint64_t bitsAt(std::uint32_t row, int column) const;
    Kind kindAt(std::uint32_t row, int column) const;
    std::uint64_t storeText(std::string_view utf8); // where the text now lies
    std::string_view textAt(std::uint64_t bits) const;

    int m_width = 0;
    std::uint32_t m_smallRows = 1; // rows of each of the first blocks
    std::uint32_t m_largeRows = 1; // rows of each block after them
    std::uint32_t m_rows = 0;
    // The row added last, filled cell by cell as it is read: its cells' place, found once.
    std::uint32_t m_fillRow = UINT32_MAX;
    std::uint64_t *m_fillBits = nullptr;
    Kind *m_fillKinds = nullptr;
    std::vector<Block> m_blocks;
    std::vector<std::unique_ptr<char[]>> m_textChunks;
    std::uint32_t m_textUsed = 0; // bytes used of the last chunk
    std::uint32_t m_textSize = 0; // size of the last chunk
    std::vector<ColumnTexts> m_columnTexts;
    std::vector<QVariant> m_others;
};
