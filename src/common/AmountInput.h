#pragma once

#include <QString>

class QLineEdit;
struct GridColumn;

// Amount fields as the user types them: a key that would make the text something the amount rule
// refuses (a letter, a sign where no negative is taken, a third decimal, beyond the limit of
// amounts) is refused by the rule's message naming the field, and the text stays as it was. Nothing
// is dropped or changed unseen; what is pasted is still checked by the window before it saves.
namespace AmountInput {

// The amount field of that label (the caption its check names, as "自修金额").
void accept(QLineEdit *edit, const QString &label, bool negativeAllowed = false);
// The grid column of amounts, named by its caption.
void column(GridColumn &column, bool negativeAllowed = false);

} // namespace AmountInput
