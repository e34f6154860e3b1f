/*
 * Asks the X server, over Qt's own xcb connection, how top-level windows are stacked and which
 * window a dialog is transient for. inFront climbs from each widget's X window up to the root's
 * child that holds it (the window manager's frame), then compares their places in the root's child
 * list. Without an xcb connection, inFront is false and transientFor 0.
 */
#include "WindowStacking.h"

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace WindowStacking {

namespace {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// xcb replies are malloc'd and must be freed; Reply frees them on every return path.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T *answer)
{
    return Reply<T>(answer, &std::free);
}

// The child of the root window that holds the window: the window manager's frame around it, or
// the window itself where the window manager gave it none.
xcb_window_t topOf(xcb_window_t window)
{
    xcb_connection_t *x = connection();
    // One round trip per parent until the root is reached; a failed query stops the climb at the
    // window reached so far.
    for (;;) {
        auto tree = reply(xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr));
        if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root)
            return window;
        window = tree->parent;
    }
}

} // namespace

bool available()
{
    return connection() != nullptr;
}

quint32 xWindow(const QWidget *widget)
{
    return quint32(widget->window()->winId());
}

bool inFront(const QWidget *front, const QWidget *behind)
{
    xcb_connection_t *x = connection();
    if (!x)
        return false;
    const xcb_window_t frontTop = topOf(xWindow(front));
    const xcb_window_t behindTop = topOf(xWindow(behind));
    auto tree = reply(xcb_query_tree_reply(x, xcb_query_tree(x, frontTop), nullptr));
    if (!tree)
        return false;
    auto root = reply(xcb_query_tree_reply(x, xcb_query_tree(x, tree->root), nullptr));
    if (!root)
        return false;
    // The root's children come bottom to top.
    const xcb_window_t *children = xcb_query_tree_children(root.get());
    // -1 marks a window missing from the root's children, which makes the answer false; children
    // [a, behindTop, frontTop] give 2 > 1, true.
    int frontAt = -1;
    int behindAt = -1;
    for (int i = 0; i < xcb_query_tree_children_length(root.get()); ++i) {
        if (children[i] == frontTop)
            frontAt = i;
        if (children[i] == behindTop)
            behindAt = i;
    }
    return frontAt >= 0 && behindAt >= 0 && frontAt > behindAt;
}

quint32 transientFor(const QWidget *widget)
{
    xcb_connection_t *x = connection();
    if (!x)
        return 0;
    // Reads one 32-bit item of WM_TRANSIENT_FOR, of type WINDOW, without deleting the property.
    auto property = reply(xcb_get_property_reply(
        x, xcb_get_property(x, 0, xWindow(widget), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    // A property that is absent (length 0) or shorter than one window id counts as none.
    if (!property || xcb_get_property_value_length(property.get()) < int(sizeof(xcb_window_t)))
        return 0;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(property.get()));
}

} // namespace WindowStacking
