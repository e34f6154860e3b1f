#pragma once

// The lengths, in characters, that the hospital database declares for texts the windows take. Both
// engines refuse a longer value by the column's name (ORA-12899), and an edit of such a field takes
// no more.
namespace ColumnLengths {

// The name of a department, an asset name, a supplier or manufacturer, a category or code-list
// entry, a store room.
constexpr int kName = 50;

} // namespace ColumnLengths
