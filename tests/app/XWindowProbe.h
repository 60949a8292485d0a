// What the X server itself says about a program's window, for the end-to-end tests: where it
// is on the screen, the frame a window manager put round it, its window-manager state and the
// pixels it shows. Windows are named by the decimal ids xdotool prints.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

struct XRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const XRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

inline std::ostream& operator<<(std::ostream& out, const XRect& r) {
    return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

// One connection to the display in $DISPLAY for as long as the probe lives.
class XProbe {
public:
    XProbe() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_) == 0)
            screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~XProbe() { xcb_disconnect(connection_); }
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    bool Connected() const { return screen_ != nullptr; }

    XRect Screen() const {
        return screen_ ? XRect{0, 0, screen_->width_in_pixels, screen_->height_in_pixels} : XRect{};
    }

    // A window manager that follows the desktop conventions has said that it runs.
    bool WindowManagerRunning() const {
        auto reply = Reply(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, Root(), Atom("_NET_SUPPORTING_WM_CHECK"),
                             XCB_ATOM_WINDOW, 0, 1),
            nullptr));
        return reply && xcb_get_property_value_length(reply.get()) == 4;
    }

    // The window's own area in root coordinates.
    XRect OnScreen(const std::string& window) const {
        const xcb_window_t id = Id(window);
        const XRect size = Geometry(id);
        auto reply = Reply(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, id, Root(), 0, 0), nullptr));
        if (!reply)
            return {};
        return XRect{reply->dst_x, reply->dst_y, size.width, size.height};
    }

    // The child of the root that holds the window: a window manager's frame round it, or the
    // window itself where none runs.
    XRect TopLevel(const std::string& window) const {
        xcb_window_t id = Id(window);
        for (int depth = 0; depth < 16; ++depth) {
            auto tree =
                Reply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, id), nullptr));
            if (!tree || tree->parent == Root() || tree->parent == XCB_NONE)
                break;
            id = tree->parent;
        }
        const XRect size = Geometry(id);
        auto reply = Reply(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, id, Root(), 0, 0), nullptr));
        return reply ? XRect{reply->dst_x, reply->dst_y, size.width, size.height} : XRect{};
    }

    // The atom names in the window's _NET_WM_STATE.
    std::vector<std::string> WindowState(const std::string& window) const {
        std::vector<std::string> names;
        auto reply = Reply(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, Id(window),
                                                    Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
                                   nullptr));
        if (!reply || reply->format != 32)
            return names;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i) names.push_back(AtomName(atoms[i]));
        return names;
    }

    // What the screen shows in part of the window (x, y from its top-left corner), empty when
    // it cannot be read. Read from the root, so that the window's children (the GL window in
    // a frame) are in it whatever their visual.
    std::vector<uint8_t> Pixels(const std::string& window, const XRect& part) const {
        const XRect on = OnScreen(window);
        const XRect r{on.x + part.x, on.y + part.y, part.width, part.height};
        if (r.width <= 0 || r.height <= 0)
            return {};
        auto reply = Reply(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(), static_cast<int16_t>(r.x),
                          static_cast<int16_t>(r.y), static_cast<uint16_t>(r.width),
                          static_cast<uint16_t>(r.height), ~0u),
            nullptr));
        if (!reply)
            return {};
        const uint8_t* data = xcb_get_image_data(reply.get());
        return std::vector<uint8_t>(data, data + xcb_get_image_data_length(reply.get()));
    }

private:
    struct FreeReply {
        void operator()(void* p) const { std::free(p); }
    };
    template <typename T>
    static std::unique_ptr<T, FreeReply> Reply(T* reply) {
        return std::unique_ptr<T, FreeReply>(reply);
    }

    static xcb_window_t Id(const std::string& window) {
        return static_cast<xcb_window_t>(std::strtoul(window.c_str(), nullptr, 10));
    }
    xcb_window_t Root() const { return screen_ ? screen_->root : XCB_NONE; }

    XRect Geometry(xcb_window_t id) const {
        auto reply =
            Reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr));
        return reply ? XRect{reply->x, reply->y, reply->width, reply->height} : XRect{};
    }

    xcb_atom_t Atom(const char* name) const {
        auto reply = Reply(xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_NONE};
    }

    std::string AtomName(xcb_atom_t atom) const {
        auto reply = Reply(
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
        if (!reply)
            return "";
        return std::string(xcb_get_atom_name_name(reply.get()),
                           static_cast<size_t>(xcb_get_atom_name_name_length(reply.get())));
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
};

}  // namespace e2e
