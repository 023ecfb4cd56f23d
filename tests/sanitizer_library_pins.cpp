// Linked into the window test programs of the sanitizer build only.
//
// SDL loads the GL libraries, and through them Mesa's software driver, when a
// window's renderer is made, and unloads them when video shuts down. The
// driver's globals still point at blocks it keeps; once it is unloaded those
// blocks look leaked and, their code gone, cannot even be named. Kept loaded
// for the whole run, they stay reachable and only our own leaks are reported.
#include <dlfcn.h>

#include <initializer_list>

namespace {

struct PinLibraries {
  PinLibraries() {
    for (const char* name : {"libGL.so.1", "libGLX_mesa.so.0", "libEGL.so.1", "libEGL_mesa.so.0",
                             "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
      // Missing ones are simply not pinned; SDL copes without them too.
      dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
  }
} pin;

}  // namespace
