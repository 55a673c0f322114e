/* Prints the places of the screen that are drawn anew, as the X server reports them (the damage
 * extension, raw rectangles, on the root window): one line "<unix ms> <x> <y> <width> <height>" per
 * rectangle, from the start until the given number of seconds have passed or standard input closes.
 * A program drawn without compositing hands the X server exactly the part of its window its web
 * view painted, so this tells how much of the window each change had painted.
 * Usage: veska-x11-damage <seconds> */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static double unix_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  double seconds = argc > 1 ? atof(argv[1]) : 60;
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "veska-x11-damage: no display\n");
    return 1;
  }
  int event_base = 0;
  int error_base = 0;
  if (!XDamageQueryExtension(display, &event_base, &error_base)) {
    fprintf(stderr, "veska-x11-damage: the X server has no damage extension\n");
    return 1;
  }
  XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
  XFlush(display);
  setvbuf(stdout, NULL, _IOLBF, 0);
  printf("ready\n");
  double end = unix_ms() + seconds * 1000.0;
  struct pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  while (unix_ms() < end) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != event_base + XDamageNotify) continue;
      XDamageNotifyEvent* notify = (XDamageNotifyEvent*)&event;
      printf("%.1f %d %d %d %d\n", unix_ms(), notify->area.x, notify->area.y, notify->area.width, notify->area.height);
    }
    if (poll(fds, 2, 100) > 0 && (fds[1].revents & (POLLIN | POLLHUP))) {
      char buffer[64];
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;
    }
  }
  XCloseDisplay(display);
  return 0;
}
