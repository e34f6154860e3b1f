/*
 * Keeps a query's rows as fixed-width cells. Each cell is a 64-bit payload with a Kind (Null,
 * Integer, Number, Text, Other), held in blocks of rows. Text bytes are copied into append-only
 * chunks, addressed by chunk index and offset, and any other QVariant goes to a side vector
 * indexed by the payload. The first four blocks are sized from kSmallBlockBytes; each later block
 * fills one 2 MiB page, reused from a process-wide list or freshly mapped. Rows are only appended,
 * and text chunks are freed only by reset or destruction, so the string_views handed out last that
 * long.
 */
#include "RowStore.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace {

// The first blocks of rows hold about this many bytes of cells each; the blocks after them fill
// a large page each. Texts lie in chunks of the arena of this size.
constexpr std::size_t kSmallBlockBytes = 256 * 1024;
constexpr std::uint32_t kSmallBlocks = 4;
constexpr std::size_t kLargePageBytes = 2 * 1024 * 1024;
constexpr std::uint32_t kTextChunkBytes = 64 * 1024;
// The distinct texts of a column looked up again when they come back further down; past these a
// column is taken for one of distinct values (numbers of cards, documents) and its further texts
// are not kept for looking up. As many texts after them that none of them matches, and the column
// is no longer looked up at all (only its previous text is compared).
constexpr std::size_t kSharedTextsPerColumn = 256;
// Large pages let go by a store are kept for the next one (a list read again), up to this many.
constexpr std::size_t kKeptLargePages = 32;

// The kept pages are shared by every store in the process, so one mutex guards the list; both are
// function statics, built on first use.
std::mutex &keptLargePagesLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<void *> &keptLargePages()
{
    static std::vector<void *> pages;
    return pages;
}

// A large page, aligned to its size so that the system can give it as one; null when there is
// none to be had.
void *takeLargePage()
{
    {
        // A kept page is reused first; the lock is released before any mmap call.
        const std::lock_guard<std::mutex> guard(keptLargePagesLock());
        std::vector<void *> &kept = keptLargePages();
        if (!kept.empty()) {
            void *page = kept.back();
            kept.pop_back();
            return page;
        }
    }
    // Maps twice the page size so that a 2 MiB-aligned page lies inside it. For a mapping that
    // starts 4 KiB past a 2 MiB boundary, the head of 2 MiB - 4 KiB before the aligned address is
    // unmapped, and so is the 4 KiB tail past aligned + 2 MiB.
    const std::size_t span = 2 * kLargePageBytes;
    void *mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    char *start = static_cast<char *>(mapped);
    char *aligned = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(start) + kLargePageBytes - 1) &
                                             ~(kLargePageBytes - 1));
    if (aligned > start)
        munmap(start, std::size_t(aligned - start));
    if (start + span > aligned + kLargePageBytes)
        munmap(aligned + kLargePageBytes, std::size_t(start + span - aligned - kLargePageBytes));
    // Asks for transparent huge-page backing; the result is not checked, so the page is used
    // either way.
    madvise(aligned, kLargePageBytes, MADV_HUGEPAGE);
    return aligned;
}

void giveBackLargePage(void *page)
{
    {
        const std::lock_guard<std::mutex> guard(keptLargePagesLock());
        std::vector<void *> &kept = keptLargePages();
        // Up to kKeptLargePages pages wait for the next store, and any beyond that are unmapped.
        // Only pages from takeLargePage reach this function, so each one is exactly
        // kLargePageBytes.
        if (kept.size() < kKeptLargePages) {
            kept.push_back(page);
            return;
        }
    }
    munmap(page, kLargePageBytes);
}

// Compares two texts of a column, most of them short, without a library call for each.
bool sameBytes(std::string_view a, std::string_view b)
{
    // Compares eight bytes at a time through memcpy, which sets no alignment rule, and then the
    // last 0 to 7 bytes one by one: a 13-byte text takes one word compare and five byte compares.
    if (a.size() != b.size())
        return false;
    const char *x = a.data();
    const char *y = b.data();
    std::size_t n = a.size();
    for (; n >= sizeof(std::uint64_t); n -= sizeof(std::uint64_t)) {
        std::uint64_t u;
        std::uint64_t v;
        std::memcpy(&u, x, sizeof u);
        std::memcpy(&v, y, sizeof v);
        if (u != v)
            return false;
        x += sizeof u;
        y += sizeof v;
    }
    for (; n > 0; --n)
        if (*x++ != *y++)
            return false;
    return true;
}

} // namespace

// One allocation holds the payload words of every cell, followed by their kinds, so kinds starts
// at bits + cells. A large block goes on a kept or mapped page only when it fits, and m_bytes then
// becomes the whole page. At least one cell is allocated, so a store of width 0 still has memory.
RowStore::Block::Block(std::size_t rows, int width, bool large)
{
    const std::size_t cells = std::max<std::size_t>(1, rows * std::size_t(width));
    m_bytes = cells * (sizeof(std::uint64_t) + sizeof(Kind));
    if (large && m_bytes <= kLargePageBytes) {
        m_memory = takeLargePage();
        if (m_memory) {
            m_bytes = kLargePageBytes;
            m_mapped = true;
        }
    }
    if (!m_memory)
        m_memory = ::operator new(m_bytes);
    bits = static_cast<std::uint64_t *>(m_memory);
    kinds = reinterpret_cast<Kind *>(bits + cells);
}

// Memory is released the way it was obtained; a block that was moved from has null memory and
// frees nothing.
RowStore::Block::~Block()
{
    if (m_mapped)
        giveBackLargePage(m_memory);
    else if (m_memory)
        ::operator delete(m_memory);
}

RowStore::Block::Block(Block &&other) noexcept
    : bits(other.bits), kinds(other.kinds), m_memory(other.m_memory), m_bytes(other.m_bytes),
      m_mapped(other.m_mapped)
{
    other.m_memory = nullptr;
    other.m_mapped = false;
}

void RowStore::reset(int width)
{
    // A negative width counts as 0. With perRow bytes per row, a small block holds max(16, 256 KiB
    // / perRow) rows and a large block 2 MiB / perRow rows: for a perRow of 90 that is 2912 and
    // 23301.
    m_width = width < 0 ? 0 : width;
    const std::size_t perRow =
        std::max<std::size_t>(1, std::size_t(m_width) * (sizeof(std::uint64_t) + sizeof(Kind)));
    m_smallRows = std::uint32_t(std::max<std::size_t>(16, kSmallBlockBytes / perRow));
    m_largeRows = std::uint32_t(std::max<std::size_t>(1, kLargePageBytes / perRow));
    m_rows = 0;
    m_fillRow = UINT32_MAX;
    m_fillBits = nullptr;
    m_fillKinds = nullptr;
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_textChunks.clear();
    m_textChunks.shrink_to_fit();
    m_textUsed = m_textSize = 0;
    m_columnTexts.clear();
    m_columnTexts.resize(std::size_t(m_width));
    m_others.clear();
    m_others.shrink_to_fit();
}

// Returns the block index and the offset of the row's first cell. Rows below 4 * m_smallRows lie
// in the small blocks and the rest in large blocks after them: with m_smallRows 2912, row 11648 is
// block 4 at offset 0.
std::pair<std::uint32_t, std::size_t> RowStore::place(std::uint32_t row) const
{
    const std::uint32_t small = kSmallBlocks * m_smallRows;
    if (row < small)
        return {row / m_smallRows, std::size_t(row % m_smallRows) * std::size_t(m_width)};
    const std::uint32_t beyond = row - small;
    return {kSmallBlocks + beyond / m_largeRows, std::size_t(beyond % m_largeRows) * std::size_t(m_width)};
}

std::uint32_t RowStore::addRow()
{
    const std::uint32_t row = m_rows;
    const auto [block, first] = place(row);
    // Rows are added strictly in order, so a new block is needed exactly when the row's block
    // index equals the block count.
    if (block == m_blocks.size()) {
        // Left unwritten until its rows are added: pages of a block are touched as rows fill it.
        const bool large = block >= kSmallBlocks;
        m_blocks.emplace_back(large ? m_largeRows : m_smallRows, m_width, large);
    }
    ++m_rows;
    m_fillRow = row;
    m_fillBits = m_blocks[block].bits + first;
    m_fillKinds = m_blocks[block].kinds + first;
    // An empty cell's value is never read.
    std::memset(m_fillKinds, 0, std::size_t(m_width) * sizeof(Kind));
    return row;
}

std::uint32_t RowStore::copyRow(std::uint32_t from)
{
    // Null cells stay as addRow left them; every other cell copies its payload and kind, so a
    // copied text points at the same chunk bytes and an Other at the same m_others slot.
    const std::uint32_t row = addRow();
    for (int c = 0; c < m_width; ++c)
        if (kindAt(from, c) != Kind::Null)
            cell(row, c) = {bitsAt(from, c), kindAt(from, c)};
    return row;
}

RowStore::CellRef RowStore::placedCell(std::uint32_t row, int column)
{
    const auto [block, first] = place(row);
    Block &b = m_blocks[block];
    return {b.bits[first + std::size_t(column)], b.kinds[first + std::size_t(column)]};
}

std::uint64_t RowStore::bitsAt(std::uint32_t row, int column) const
{
    const auto [block, first] = place(row);
    return m_blocks[block].bits[first + std::size_t(column)];
}

RowStore::Kind RowStore::kindAt(std::uint32_t row, int column) const
{
    const auto [block, first] = place(row);
    return m_blocks[block].kinds[first + std::size_t(column)];
}

QVariant RowStore::value(std::uint32_t row, int column) const
{
    // An out-of-range row or column gives an invalid QVariant. Number bits are read back as a
    // double through memcpy, and a text is decoded from UTF-8 on every call.
    if (row >= m_rows || column < 0 || column >= m_width)
        return QVariant();
    const auto [block, first] = place(row);
    const std::uint64_t bits = m_blocks[block].bits[first + std::size_t(column)];
    switch (m_blocks[block].kinds[first + std::size_t(column)]) {
    case Kind::Null:
        break;
    case Kind::Integer:
        return QVariant(qint64(bits));
    case Kind::Number: {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return QVariant(d);
    }
    case Kind::Text: {
        const std::string_view text = textAt(bits);
        return QVariant(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    case Kind::Other:
        return m_others[std::size_t(bits)];
    }
    return QVariant();
}

bool RowStore::numberAt(std::uint32_t row, int column, double *number, bool *whole) const
{
    if (row >= m_rows || column < 0 || column >= m_width)
        return false;
    const auto [block, first] = place(row);
    const std::uint64_t bits = m_blocks[block].bits[first + std::size_t(column)];
    // Only Integer and Number answer; a Text cell holding digits still gives false.
    switch (m_blocks[block].kinds[first + std::size_t(column)]) {
    case Kind::Integer:
        *number = double(std::int64_t(bits));
        if (whole)
            *whole = true;
        return true;
    case Kind::Number:
        std::memcpy(number, &bits, sizeof *number);
        if (whole)
            *whole = false;
        return true;
    default:
        return false;
    }
}

bool RowStore::textAt(std::uint32_t row, int column, std::string_view *utf8) const
{
    if (row >= m_rows || column < 0 || column >= m_width)
        return false;
    const auto [block, first] = place(row);
    if (m_blocks[block].kinds[first + std::size_t(column)] != Kind::Text)
        return false;
    *utf8 = textAt(m_blocks[block].bits[first + std::size_t(column)]);
    return true;
}

QVector<QVariant> RowStore::values(std::uint32_t row) const
{
    QVector<QVariant> result;
    result.reserve(m_width);
    for (int c = 0; c < m_width; ++c)
        result.append(value(row, c));
    return result;
}

bool RowStore::sameValues(std::uint32_t a, std::uint32_t b) const
{
    if (a == b)
        return true;
    for (int c = 0; c < m_width; ++c) {
        const Kind kind = kindAt(a, c);
        // The quick path compares kind and payload. When they differ, QVariant equality decides,
        // so two copies of the same text stored at different offsets still count as equal.
        if (kind == kindAt(b, c) && (kind == Kind::Null || bitsAt(a, c) == bitsAt(b, c)))
            continue;
        if (value(a, c) != value(b, c))
            return false;
    }
    return true;
}

void RowStore::set(std::uint32_t row, int column, const QVariant &value)
{
    if (!value.isValid()) {
        setNull(row, column);
        return;
    }
    // A qint64 and a double get kinds of their own, and a non-empty QString that survives the trip
    // through UTF-8 is kept as bytes. Anything else, an empty QString or an int among them, is
    // kept whole in m_others.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        setInteger(row, column, value.toLongLong());
        return;
    case QMetaType::Double:
        setNumber(row, column, value.toDouble());
        return;
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.isEmpty())
            break;
        const QByteArray utf8 = text.toUtf8();
        // Only a text that reads back as it was given is kept as bytes.
        if (QString::fromUtf8(utf8) == text) {
            cell(row, column) = {storeText(std::string_view(utf8.constData(), size_t(utf8.size()))),
                                 Kind::Text};
            return;
        }
        break;
    }
    default:
        break;
    }
    m_others.push_back(value);
    cell(row, column) = {std::uint64_t(m_others.size() - 1), Kind::Other};
}

void RowStore::setText(std::uint32_t row, int column, std::string_view utf8)
{
    // Texts are shared per column. A text equal to the column's previous one reuses its payload;
    // otherwise the first 256 distinct texts are remembered and looked up. Once that set is full,
    // each new text that matches none of them counts a miss, and after 256 misses lookups stop.
    ColumnTexts &texts = m_columnTexts[std::size_t(column)];
    std::uint64_t bits;
    if (texts.any && sameBytes(utf8, texts.last)) {
        bits = texts.lastBits;
    } else {
        const bool lookUp = texts.missesWhenFull < kSharedTextsPerColumn;
        const auto known = lookUp ? texts.seen.find(utf8) : texts.seen.end();
        if (known != texts.seen.end()) {
            bits = known->second;
        } else {
            bits = storeText(utf8);
            if (texts.seen.size() < kSharedTextsPerColumn)
                texts.seen.emplace(textAt(bits), bits);
            else if (lookUp)
                ++texts.missesWhenFull;
        }
        // last views the stored copy, not the caller's bytes, so it stays valid after the caller's
        // buffer is gone.
        texts.last = textAt(bits);
        texts.lastBits = bits;
        texts.any = true;
    }
    cell(row, column) = {bits, Kind::Text};
}

// A text lies in its chunk as its length (four bytes) and its bytes.
std::uint64_t RowStore::storeText(std::string_view utf8)
{
    const std::uint32_t length = std::uint32_t(utf8.size());
    const std::uint32_t need = length + std::uint32_t(sizeof length);
    // When the current chunk's free space is too small, its remainder is left unused and a new
    // chunk is started; a text larger than kTextChunkBytes gets a chunk of its own size.
    if (m_textChunks.empty() || m_textSize - m_textUsed < need) {
        m_textSize = std::max(kTextChunkBytes, need);
        m_textChunks.push_back(std::unique_ptr<char[]>(new char[m_textSize]));
        m_textUsed = 0;
    }
    const std::uint64_t chunk = m_textChunks.size() - 1;
    char *at = m_textChunks.back().get() + m_textUsed;
    std::memcpy(at, &length, sizeof length);
    if (length > 0)
        std::memcpy(at + sizeof length, utf8.data(), length);
    // The payload is the chunk index in the high 32 bits and the offset in the low 32: offset 100
    // in the second chunk gives (1 << 32) | 100.
    const std::uint64_t bits = (chunk << 32) | m_textUsed;
    m_textUsed += need;
    return bits;
}

std::string_view RowStore::textAt(std::uint64_t bits) const
{
    // Splits the payload back into chunk and offset, then reads the four-byte length prefix
    // written by storeText.
    const char *at = m_textChunks[std::size_t(bits >> 32)].get() + std::uint32_t(bits);
    std::uint32_t length;
    std::memcpy(&length, at, sizeof length);
    return std::string_view(at + sizeof length, length);
}
