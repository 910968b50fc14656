// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/sdl/sdl_options.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "base/settings.h"
#include "host/settings_file.h"

namespace viva::platform {

namespace {

// The window's settings: from the environment, else from the settings file.
const SettingsFile& Settings() {
  // Built at the first call and kept: the file is read, and its errors printed, once per run, so
  // later edits to it go unseen.
  static const SettingsFile file = [] {
    SettingsFile f =
        ReadSettingsFile(SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
                         {"VIVA_SCALE", "VIVA_FULLSCREEN", "VIVA_ASPECT", "VIVA_VOLUME",
                          "VIVA_NOMOUSE", "VIVA_RENDERER"});
    for (const std::string& e : f.errors)
      std::fprintf(stderr, "viva: %s; it is ignored\n", e.c_str());
    return f;
  }();
  return file;
}

// A bad setting is reported and left at its default.
void ReportSetting(const std::string& origin, const std::string& error) {
  // Callers report after every lookup; an empty error means there is nothing to say.
  if (error.empty()) return;
  std::fprintf(stderr, "viva: %s%s; it is ignored\n", origin.empty() ? "" : (origin + ": ").c_str(),
               error.c_str());
}

std::optional<double> EnvNumber(const char* name, double least, double greatest) {
  std::string error, origin;
  // The lookup takes origin and error by reference, so it has to run before ReportSetting reads
  // them.
  auto v = NumberSetting(name, SettingValue(Settings(), name, origin), least, greatest, error);
  ReportSetting(origin, error);
  return v;
}

bool EnvFlag(const char* name, bool fallback) {
  std::string error, origin;
  auto v = FlagSetting(name, SettingValue(Settings(), name, origin), error);
  ReportSetting(origin, error);
  return v.value_or(fallback);
}

}  // namespace

SdlOptions SdlOptions::FromEnvironment() {
  SdlOptions o;
  if (auto s = EnvNumber("VIVA_SCALE", 0.25, 16)) o.scale = *s;
  o.fullscreen = EnvFlag("VIVA_FULLSCREEN", false);
  o.aspect = EnvFlag("VIVA_ASPECT", true);
  // The cast drops the fraction: 49.9 becomes 49.
  if (auto v = EnvNumber("VIVA_VOLUME", 0, 100)) o.volume = static_cast<int>(*v);
  // The setting asks for no mouse while the field says there is one: unset gives false, hence a
  // mouse.
  o.mouse = !EnvFlag("VIVA_NOMOUSE", false);
  // Read straight from the environment; an empty value counts as unset.
  if (const char* r = std::getenv("VIVA_RECORD"); r && *r) o.recordPath = r;
  std::string error, origin;
  // The result is an index into this list, so gl has to stay second: software gives 0, gl gives 1.
  if (auto r = ChoiceSetting("VIVA_RENDERER", SettingValue(Settings(), "VIVA_RENDERER", origin),
                             {"software", "gl"}, error))
    o.gl = *r == 1;
  ReportSetting(origin, error);
  return o;
}

}  // namespace viva::platform
