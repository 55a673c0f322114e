/* Watches the screen the way a 25 fps screen recording does: every 40 ms it reads the root window
 * and prints the time (ms since the watcher started) and a digest of the pixels whenever the
 * picture differs from the previous one. Ends after the given number of seconds.
 * Usage: veska-x11-watch <seconds> [interval ms]
 * The first line, "start <unix ms>", lets a caller put the times on its own clock. With
 * VESKA_WATCH_FRAMES naming a folder, every new picture is also written there as <ms>.ppm, to see
 * what changed last. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static void write_ppm(const char* folder, double taken, const XImage* image) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%06.0f.ppm", folder, taken);
  FILE* out = fopen(path, "wb");
  if (out == NULL) return;
  fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
  for (int y = 0; y < image->height; y++) {
    for (int x = 0; x < image->width; x++) {
      unsigned long pixel = XGetPixel((XImage*)image, x, y);
      unsigned char rgb[3] = {(unsigned char)((pixel & image->red_mask) >> 16),
                              (unsigned char)((pixel & image->green_mask) >> 8),
                              (unsigned char)(pixel & image->blue_mask)};
      fwrite(rgb, 1, 3, out);
    }
  }
  fclose(out);
}

static uint64_t digest(const XImage* image) {
  /* FNV-1a over every row (rows may be padded). */
  uint64_t hash = 1469598103934665603ULL;
  for (int y = 0; y < image->height; y++) {
    const unsigned char* row = (const unsigned char*)image->data + (size_t)y * image->bytes_per_line;
    size_t length = (size_t)image->width * (image->bits_per_pixel / 8);
    for (size_t i = 0; i < length; i++) {
      hash ^= row[i];
      hash *= 1099511628211ULL;
    }
  }
  return hash;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s <seconds> [interval ms]\n", argv[0]);
    return 2;
  }
  double seconds = atof(argv[1]);
  double interval = argc > 2 ? atof(argv[2]) : 40.0;
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  const char* frames = getenv("VESKA_WATCH_FRAMES");
  Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  struct timeval wall;
  gettimeofday(&wall, NULL);
  double start = now_ms();
  printf("start %.0f\n", wall.tv_sec * 1000.0 + wall.tv_usec / 1000.0);
  fflush(stdout);
  uint64_t last = 0;
  for (int frame = 0;; frame++) {
    double due = start + frame * interval;
    double t = now_ms();
    if (t - start > seconds * 1000.0) break;
    if (due > t) {
      struct timespec pause = {0, (long)((due - t) * 1e6)};
      nanosleep(&pause, NULL);
    }
    double taken = now_ms() - start;
    XImage* image = XGetImage(display, root, 0, 0, (unsigned)attributes.width,
                              (unsigned)attributes.height, AllPlanes, ZPixmap);
    if (image == NULL) continue;
    uint64_t hash = digest(image);
    if (frame == 0 || hash != last) {
      if (frames != NULL) write_ppm(frames, taken, image);
      printf("%.1f %016llx\n", taken, (unsigned long long)hash);
      fflush(stdout);
      last = hash;
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return 0;
}
