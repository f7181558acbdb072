// Watches an X display from outside, as a screenshot tool would, until a program's window shows
// its page and the picture stops changing; prints when that final picture first appeared.
//   paint_watch [--settle MS] [--timeout S] [--save FILE.ppm]
// Prints "ready" once connected, then "painted T W H" with T on CLOCK_MONOTONIC in seconds (the
// clock of Python's time.monotonic()) and the window's size. The window is the largest viewable
// top-level window of at least 600x600: the display is private to one program at a time.
// "Painted" means dark ink (text, borders) covers at least 1% of the window's bottom 600 rows,
// which leaves out a menu bar or a browser's title bar, and at most half of them (a window shown
// before anything is drawn in it is all black); the page drawn here has about 5%.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double monotonic_now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void sleep_ms(int ms) {
  const timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

// Windows come and go between two requests: an error about one is no reason to stop watching.
bool x_failed = false;
int note_error(Display*, XErrorEvent*) {
  x_failed = true;
  return 0;
}

struct Found {
  Window id = 0;
  int width = 0;
  int height = 0;
};

Found find_window(Display* display) {
  Window root_return, parent;
  Window* children = nullptr;
  unsigned count = 0;
  Found best;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count))
    return best;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, children[i], &a)) continue;
    if (a.map_state != IsViewable || a.c_class != InputOutput) continue;
    if (a.width < 600 || a.height < 600) continue;
    if (a.width * a.height > best.width * best.height) best = {children[i], a.width, a.height};
  }
  if (children) XFree(children);
  return best;
}

// One shared-memory image the size of the window, re-made when the size changes.
class Grabber {
 public:
  explicit Grabber(Display* display) : display_(display) {}
  ~Grabber() { release(); }

  XImage* grab(const Found& w) {
    if (!image_ || image_->width != w.width || image_->height != w.height) {
      release();
      Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
      const int depth = DefaultDepth(display_, DefaultScreen(display_));
      image_ = XShmCreateImage(display_, visual, depth, ZPixmap, nullptr, &shm_, w.width, w.height);
      if (!image_) return nullptr;
      shm_.shmid = shmget(IPC_PRIVATE, image_->bytes_per_line * image_->height, IPC_CREAT | 0600);
      shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
      shm_.readOnly = False;
      XShmAttach(display_, &shm_);
      XSync(display_, False);
      shmctl(shm_.shmid, IPC_RMID, nullptr);  // freed once both sides detach
    }
    x_failed = false;
    if (!XShmGetImage(display_, w.id, image_, 0, 0, AllPlanes)) return nullptr;
    XSync(display_, False);
    return x_failed ? nullptr : image_;
  }

 private:
  void release() {
    if (!image_) return;
    XShmDetach(display_, &shm_);
    XDestroyImage(image_);
    shmdt(shm_.shmaddr);
    image_ = nullptr;
  }
  Display* display_;
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;
};

std::uint64_t hash_of(const XImage* image) {
  std::uint64_t h = 1469598103934665603ull;
  const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
  for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, image->data + i, 8);
    h = (h ^ word) * 1099511628211ull;
    h ^= h >> 29;
  }
  return h;
}

double ink_share(const XImage* image) {
  const int first_row = image->height > 600 ? image->height - 600 : 0;
  std::size_t dark = 0;
  for (int y = first_row; y < image->height; ++y) {
    const auto* row =
        reinterpret_cast<const unsigned char*>(image->data + y * image->bytes_per_line);
    for (int x = 0; x < image->width; ++x) {
      const unsigned char* px = row + 4 * x;  // 32-bit pixels: blue, green, red, unused
      if (px[0] + px[1] + px[2] < 3 * 128) ++dark;
    }
  }
  return static_cast<double>(dark) /
         (static_cast<double>(image->height - first_row) * image->width);
}

bool save_ppm(const XImage* image, const std::string& path) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
  std::vector<unsigned char> row(3 * image->width);
  for (int y = 0; y < image->height; ++y) {
    const auto* src =
        reinterpret_cast<const unsigned char*>(image->data + y * image->bytes_per_line);
    for (int x = 0; x < image->width; ++x) {
      row[3 * x] = src[4 * x + 2];
      row[3 * x + 1] = src[4 * x + 1];
      row[3 * x + 2] = src[4 * x];
    }
    std::fwrite(row.data(), 1, row.size(), out);
  }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int settle_ms = 600;
  double timeout_s = 60;
  std::string save;
  bool trace = false;  // --trace 1: every change of picture on standard error
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--settle") settle_ms = std::atoi(argv[i + 1]);
    if (flag == "--timeout") timeout_s = std::atof(argv[i + 1]);
    if (flag == "--save") save = argv[i + 1];
    if (flag == "--trace") trace = std::string(argv[i + 1]) == "1";
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "paint_watch: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(note_error);
  if (!XShmQueryExtension(display)) {
    std::fprintf(stderr, "paint_watch: the X server has no MIT-SHM\n");
    return 2;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  Grabber grabber(display);
  const double deadline = monotonic_now() + timeout_s;
  std::uint64_t last_hash = 0;
  double run_start = 0;  // when the picture now on screen first appeared
  bool inked = false;
  while (monotonic_now() < deadline) {
    const Found w = find_window(display);
    const double before = monotonic_now();
    XImage* image = w.id ? grabber.grab(w) : nullptr;
    const double t = (before + monotonic_now()) / 2;  // the server took the picture in between
    if (!image) {
      last_hash = 0;
      sleep_ms(5);
      continue;
    }
    const std::uint64_t h = hash_of(image);
    if (h != last_hash) {
      last_hash = h;
      run_start = t;
      const double ink = ink_share(image);
      inked = ink >= 0.01 && ink < 0.5;  // a window not drawn yet is all black: no page
      if (trace) std::fprintf(stderr, "change %.6f %dx%d ink %.4f\n", t, w.width, w.height, ink);
    } else if (inked && (t - run_start) * 1000 >= settle_ms) {
      if (!save.empty() && !save_ppm(image, save)) {
        std::fprintf(stderr, "paint_watch: cannot write %s\n", save.c_str());
        return 2;
      }
      std::printf("painted %.6f %d %d\n", run_start, w.width, w.height);
      return 0;
    }
    sleep_ms(10);
  }
  std::fprintf(stderr, "paint_watch: no settled page within %.0f s\n", timeout_s);
  return 1;
}
