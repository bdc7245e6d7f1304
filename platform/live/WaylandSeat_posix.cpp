// WaylandSeat — the compositor's seats and their devices, asked over a connection of our own
// that is closed again before SDL makes its own.
#include "WaylandSeat.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

struct Seats {
    std::vector<wl_seat*> seats;
    uint32_t capabilities = 0;  // of all seats together
};

void OnCapabilities(void* data, wl_seat*, uint32_t capabilities)
{
    static_cast<Seats*>(data)->capabilities |= capabilities;
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener = {OnCapabilities, OnSeatName};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, wl_seat_interface.name) != 0) return;
    auto* seats = static_cast<Seats*>(data);
    // Version 1 already announces the capabilities; the name event needs 2.
    auto* seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, version < 2 ? version : 2));
    wl_seat_add_listener(seat, &seatListener, seats);
    seats->seats.push_back(seat);
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {OnGlobal, OnGlobalRemove};

// libwayland writes its own complaints (a missing XDG_RUNTIME_DIR) to standard error; while we
// ask, they become part of our reason instead.
std::string libraryMessage;

void KeepLibraryMessage(const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    libraryMessage = text;
    while (!libraryMessage.empty() && (libraryMessage.back() == '\n' || libraryMessage.back() == '.'))
        libraryMessage.pop_back();
    if (libraryMessage.rfind("error: ", 0) == 0) libraryMessage.erase(0, 7);
}

void PrintLibraryMessage(const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
}

}  // namespace

bool WaylandSeatUsable(std::string& reason)
{
    // A socket handed over by the compositor can be connected once: it is SDL's.
    if (const char* socket = std::getenv("WAYLAND_SOCKET"); socket && *socket) return true;

    libraryMessage.clear();
    wl_log_set_handler_client(KeepLibraryMessage);
    wl_display* display = wl_display_connect(nullptr);
    const int connectError = errno;
    wl_log_set_handler_client(PrintLibraryMessage);
    if (!display) {
        reason = "cannot connect to the compositor: " +
                 (libraryMessage.empty() ? std::string(std::strerror(connectError)) : libraryMessage);
        return false;
    }

    Seats seats;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &seats);
    // The first answer brings the globals, the second the capabilities of the seats bound.
    const bool answered = wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
    const int answerError = wl_display_get_error(display);
    for (wl_seat* seat : seats.seats) wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);

    if (!answered) {
        reason = std::string("the compositor did not answer: ") + std::strerror(answerError ? answerError : EPIPE);
        return false;
    }
    constexpr uint32_t devices = WL_SEAT_CAPABILITY_KEYBOARD | WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_TOUCH;
    if (seats.seats.empty()) {
        reason = "the compositor offers no keyboard or pointer (it has no input seat)";
        return false;
    }
    if (!(seats.capabilities & devices)) {
        reason = "the compositor's seat has no keyboard, pointer or touch screen";
        return false;
    }
    return true;
}

namespace {

void OnCompositorGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_compositor_interface.name) != 0) return;
    auto** compositor = static_cast<wl_compositor**>(data);
    if (!*compositor) *compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
}

const wl_registry_listener compositorListener = {OnCompositorGlobal, OnGlobalRemove};

}  // namespace

bool SetWaylandInputRegion(SDL_Window* window, const std::vector<InputSpan>& spans, std::string& reason)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND || !info.info.wl.display ||
        !info.info.wl.surface) {
        reason = "the window has no Wayland surface";
        return false;
    }
    wl_display* display = info.info.wl.display;
    wl_surface* surface = info.info.wl.surface;
    // SDL's connection, asked on a queue of our own so that no event of SDL's is read here.
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_compositor* compositor = nullptr;
    wl_registry_add_listener(registry, &compositorListener, &compositor);
    const bool answered = wl_display_roundtrip_queue(display, queue) >= 0;
    bool set = false;
    if (!answered) {
        reason = "the compositor did not answer";
    } else if (!compositor) {
        reason = "the compositor offers no wl_compositor";
    } else {
        wl_region* region = wl_compositor_create_region(compositor);
        for (const InputSpan& span : spans) wl_region_add(region, span.x, span.y, span.width, 1);
        wl_surface_set_input_region(surface, region);
        wl_region_destroy(region);
        wl_compositor_destroy(compositor);
        wl_display_flush(display);
        set = true;
    }
    wl_registry_destroy(registry);
    wl_event_queue_destroy(queue);
    return set;
}

}  // namespace platform
