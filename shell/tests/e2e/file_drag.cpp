/*
 * Plays the source side of an XDND drag inside the test: it takes the drag selection, sends enter
 * and position messages to a window, and sends the drop only if the window's latest status
 * accepts. All state of one drag lives in a single struct on the stack, which the event reader
 * updates and the waiting conditions read. The window under test runs in the same process, so each
 * wait goes through the caller's loop-turning function instead of blocking on X. Selection
 * requests are answered during those same waits, because the target may need the data before it
 * decides.
 */
#include "file_drag.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <glib.h>

namespace numora::e2e {
namespace {

constexpr long kXdndVersion = 5;

// Interned with only-if-exists False, so a name the server has not met yet is created rather than
// returned as None.
struct Atoms {
  explicit Atoms(Display* display)
      : selection(XInternAtom(display, "XdndSelection", False)),
        enter(XInternAtom(display, "XdndEnter", False)),
        position(XInternAtom(display, "XdndPosition", False)),
        status(XInternAtom(display, "XdndStatus", False)),
        drop(XInternAtom(display, "XdndDrop", False)),
        finished(XInternAtom(display, "XdndFinished", False)),
        leave(XInternAtom(display, "XdndLeave", False)),
        copy(XInternAtom(display, "XdndActionCopy", False)),
        uri_list(XInternAtom(display, "text/uri-list", False)) {}
  Atom selection, enter, position, status, drop, finished, leave, copy, uri_list;
};

struct Drag {
  Display* display;
  Window source;
  Window target;
  Atoms atoms;
  std::string data;
  Time time = CurrentTime;  // the server's, as a pointer event would carry
  int statuses = 0;
  bool accepted = false;  // by the latest status
  // Set by any selection request, even one that answer() turns down.
  bool data_asked = false;
  bool finished = false;
  bool taken = false;
};

// The server's time now: the time of a change to a property of the source's own.
Time server_time(Display* display, Window window) {
  // The mask must be selected before the property changes, or XWindowEvent would block for an
  // event that never comes. Appending zero bytes leaves the value alone but still raises
  // PropertyNotify.
  XSelectInput(display, window, PropertyChangeMask);
  const Atom atom = XInternAtom(display, "NUMORA_TIME", False);
  XChangeProperty(display, window, atom, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(display, window, PropertyChangeMask, &event);
  return event.xproperty.time;
}

void send(const Drag& drag, Atom type, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = drag.display;
  event.xclient.window = drag.target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(drag.source);
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  // With an empty event mask the server delivers the message to the client that created the target
  // window.
  XSendEvent(drag.display, drag.target, False, NoEventMask, &event);
  XFlush(drag.display);
}

// Gives the dragged data to whoever asks for it as a list of addresses, and nothing else.
void answer(const Drag& drag, const XSelectionRequestEvent& request) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = drag.display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  // None tells the requestor that the conversion was refused; it is replaced only once the data
  // has been written. A reply goes out either way, so the requestor is not left waiting.
  reply.xselection.property = None;
  if (request.selection == drag.atoms.selection && request.target == drag.atoms.uri_list) {
    // Old clients may pass no property; the target atom then names it, as the X conventions ask.
    const Atom property = request.property != None ? request.property : request.target;
    XChangeProperty(drag.display, request.requestor, property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(drag.data.data()),
                    static_cast<int>(drag.data.size()));
    reply.xselection.property = property;
  }
  XSendEvent(drag.display, request.requestor, False, NoEventMask, &reply);
  XFlush(drag.display);
}

// Never blocks: it handles what has arrived and returns. Messages whose first word is not the
// target window are dropped, as are the source's own property events.
void take_events(Drag& drag) {
  while (XPending(drag.display) > 0) {
    XEvent event;
    XNextEvent(drag.display, &event);
    if (event.type == SelectionRequest) {
      drag.data_asked = true;
      answer(drag, event.xselectionrequest);
    } else if (event.type == ClientMessage &&
               static_cast<Window>(event.xclient.data.l[0]) == drag.target) {
      if (event.xclient.message_type == drag.atoms.status) {
        ++drag.statuses;
        // Bit 0 is the accept flag. A later status overwrites an earlier one, so a target can
        // still change its mind.
        drag.accepted = (event.xclient.data.l[1] & 1) != 0;
      } else if (event.xclient.message_type == drag.atoms.finished) {
        drag.finished = true;
        drag.taken = (event.xclient.data.l[1] & 1) != 0;
      }
    }
  }
}

}  // namespace

DropAnswer drop_file(const XConnection& x, XWindowId target, int x_on_screen, int y_on_screen,
                     const std::string& uri, const TurnUntil& turn_until) {
  auto* display = static_cast<Display*>(x.display());
  // The source window is never mapped; it only owns the selection and receives the replies. Each
  // line of a text/uri-list ends in CR LF.
  Drag drag{.display = display,
            .source = XCreateSimpleWindow(display, x.root(), 0, 0, 1, 1, 0, 0, 0),
            .target = target,
            .atoms = Atoms(display),
            .data = uri + "\r\n"};
  drag.time = server_time(display, drag.source);
  XSetSelectionOwner(display, drag.atoms.selection, drag.source, drag.time);
  // The version sits in the top byte, 5 << 24 = 0x05000000. Bit 0 stays clear, which says that the
  // types all fit in this message's three slots.
  send(drag, drag.atoms.enter, kXdndVersion << 24, static_cast<long>(drag.atoms.uri_list), None,
       None);
  const auto move = [&] {
    // Packs both coordinates into one word: (100, 50) gives 100 * 65536 + 50 = 6553650. y must lie
    // within 0 to 65535, or it would spill into x.
    send(drag, drag.atoms.position, 0, (long{x_on_screen} << 16) | y_on_screen,
         static_cast<long>(drag.time), static_cast<long>(drag.atoms.copy));
  };
  move();
  const auto until = [&](bool (*done)(const Drag&)) {
    return turn_until([&] {
      take_events(drag);
      return done(drag);
    });
  };
  DropAnswer answer = DropAnswer::kNoAnswer;
  // A pointer that enters and moves on: GTK 4 tells its drop targets of the move apart.
  const bool answered = until([](const Drag& d) { return d.statuses > 0; }) && (move(), true) &&
                        until([](const Drag& d) { return d.statuses > 1; });
  if (answered) {
    // The target runs in this process: once its loop has nothing left to do at once, it has asked
    // for what is dragged if it is to (the web view reads it before it decides), and then it
    // answers for good once it has it.
    turn_until([&] {
      take_events(drag);
      return !g_main_context_pending(nullptr);
    });
    XSync(display, False);
    take_events(drag);
    // A refusal given before the data arrived may be provisional, so a later accepting status is
    // awaited; if none comes in time, the refusal stands.
    if (!drag.accepted && drag.data_asked) until([](const Drag& d) { return d.accepted; });
    answer = DropAnswer::kRefused;
    if (drag.accepted) {
      send(drag, drag.atoms.drop, 0, static_cast<long>(drag.time), 0, 0);
      answer = until([](const Drag& d) { return d.finished; })
                   ? (drag.taken ? DropAnswer::kTaken : DropAnswer::kRefused)
                   : DropAnswer::kNoAnswer;
    }
  }
  // Ends the drag for a target that refused or never answered; after a finished message there is
  // nothing left to leave.
  if (!drag.finished) send(drag, drag.atoms.leave, 0, 0, 0, 0);
  XSetSelectionOwner(display, drag.atoms.selection, None, drag.time);
  XDestroyWindow(display, drag.source);
  XFlush(display);
  return answer;
}

}  // namespace numora::e2e
