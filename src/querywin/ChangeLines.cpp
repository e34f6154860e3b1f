/*
 * Keeps one process-wide opener in a function-local static; Open passes each request to it, or
 * returns nullptr while no opener is set.
 */
#include "ChangeLines.h"

namespace {

ChangeLines::Opener &changeLinesOpener()
{
    static ChangeLines::Opener opener;
    return opener;
}

} // namespace

namespace ChangeLines {

void SetOpener(const Opener &opener)
{
    changeLinesOpener() = opener;
}

QWidget *Open(const ChangeLinesRequest &request)
{
    const Opener &opener = changeLinesOpener();
    return opener ? opener(request) : nullptr;
}

} // namespace ChangeLines
