/*
 * Looks up each listed plugin's registration function in the engine library and calls it with that
 * plugin's registrar.
 */
#include "native_plugins.h"

namespace kestrel::host {

void registerNativePlugins(KestrelEngineRef engine) {
  for (const char *name : kNativePlugins) {
    if (KestrelPluginRegistrationFunction registration = kestrel_plugin_registration_function(name))
      registration(kestrel_engine_get_plugin_registrar(engine, name));
  }
}

}  // namespace kestrel::host
