// SPDX-License-Identifier: GPL-3.0-or-later
// Where PrintScreen saves: the desktop's pictures folder, ~/Pictures, the records folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "host/pictures_folder.h"

namespace fs = std::filesystem;
using namespace viva::platform;

namespace {

// Checks which folder a screenshot goes to and what it is called. PicturesDirIn reads the folder
// out of the text of a user-dirs.dirs file. PicturesFolder takes the config folder, the home and
// the records folder as arguments, so the tests need not touch the environment, and it tries the
// named folder, then Pictures, then the records folder. TempHome gives a test a real directory
// tree and deletes it afterwards.
struct TempHome {
  fs::path path;
  TempHome() {
    // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char tmpl[] = "/tmp/viva-pics-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempHome() { fs::remove_all(path); }
  std::string str() const { return path.string(); }
};

}  // namespace

TEST(PicturesFolder, ReadsXdgPicturesDirFromUserDirs) {
  struct Case {
    const char* what;
    // The row with a NUL passes its length, 24, since the text would otherwise end at the zero.
    std::string text, want;
  };
  for (const auto& c : std::vector<Case>{
           {"the usual", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/h/Bilder"},
           {"absolute", "XDG_PICTURES_DIR=\"/srv/pics\"", "/srv/pics"},
           {"home itself", "XDG_PICTURES_DIR=\"$HOME\"\n", "/h"},
           {"escaped quote and spaces", "  XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n",
            "/h/My \"Pics\""},
           {"the last one counts", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/h/b"},
           {"an unterminated value", "XDG_PICTURES_DIR=\"$HOME/a\r\n", ""},
           {"relative: not usable", "XDG_PICTURES_DIR=\"Pictures\"\n", ""},
           {"$HOMEX is not $HOME", "XDG_PICTURES_DIR=\"$HOMEX/p\"\n", ""},
           {"unquoted", "XDG_PICTURES_DIR=$HOME/p\n", ""},
           {"commented out", "# XDG_PICTURES_DIR=\"$HOME/p\"\n", ""},
           {"another key", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
           {"a NUL inside", std::string("XDG_PICTURES_DIR=\"/a\0b\"\n", 24), ""},
           {"empty", "", ""},
       }) {
    // An empty result means that the text names no usable folder.
    EXPECT_EQ(PicturesDirIn(c.text, "/h"), c.want) << c.what;
  }
  EXPECT_EQ(PicturesDirIn("XDG_PICTURES_DIR=\"$HOME/p\"\n", ""), "") << "no home to expand";
}

TEST(PicturesFolder, FallsBackToPicturesThenTheRecordsFolder) {
  TempHome home;
  const std::string h = home.str();
  const std::string records = h + "/records";
  // The records folder is never created here: as the last resort it is returned without having to
  // exist.
  EXPECT_EQ(PicturesFolder(nullptr, h.c_str(), records), records) << "nothing there";
  EXPECT_EQ(PicturesFolder(nullptr, nullptr, records), records) << "no HOME";
  EXPECT_EQ(PicturesFolder(nullptr, "relative/home", records), records);

  fs::create_directories(h + "/Pictures");
  EXPECT_EQ(PicturesFolder(nullptr, h.c_str(), records), h + "/Pictures");

  // ~/.config/user-dirs.dirs names a folder: used when it exists.
  fs::create_directories(h + "/.config");
  std::ofstream(h + "/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Фото\"\n";
  EXPECT_EQ(PicturesFolder(nullptr, h.c_str(), records), h + "/Pictures") << "named but missing";
  fs::create_directories(h + "/Фото");
  EXPECT_EQ(PicturesFolder(nullptr, h.c_str(), records), h + "/Фото");
  EXPECT_EQ(PicturesFolder("", h.c_str(), records), h + "/Фото") << "empty XDG_CONFIG_HOME";
  EXPECT_EQ(PicturesFolder("conf", h.c_str(), records), h + "/Фото") << "relative: ignored";

  // XDG_CONFIG_HOME elsewhere: its file, not ~/.config's.
  fs::create_directories(h + "/conf");
  // This folder has no user-dirs.dirs yet, and the one in ~/.config, which names Фото, is not
  // consulted instead.
  EXPECT_EQ(PicturesFolder((h + "/conf").c_str(), h.c_str(), records), h + "/Pictures");
  std::ofstream(h + "/conf/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << h << "\"\n";
  EXPECT_EQ(PicturesFolder((h + "/conf").c_str(), h.c_str(), records), h);
}

TEST(PicturesFolder, AHostileUserDirsIsIgnored) {
  TempHome home;
  const std::string h = home.str();
  fs::create_directories(h + "/Pictures");
  fs::create_directories(h + "/big");
  fs::create_directories(h + "/dir/user-dirs.dirs");  // a folder in its place
  EXPECT_EQ(PicturesFolder((h + "/dir").c_str(), h.c_str(), "r"), h + "/Pictures");
  // The named folder exists, so only the size of the file can be the reason for passing it over.
  fs::create_directories(h + "/big/p");
  {
    std::ofstream big(h + "/big/user-dirs.dirs");
    big << "XDG_PICTURES_DIR=\"$HOME/big/p\"\n" << std::string(70000, '#');
  }
  EXPECT_EQ(PicturesFolder((h + "/big").c_str(), h.c_str(), "r"), h + "/Pictures") << "too big";
  // 30 bytes keep the setting up to its closing quote, without the line break. The same text is
  // now accepted.
  fs::resize_file(h + "/big/user-dirs.dirs", 29 + 1);
  EXPECT_EQ(PicturesFolder((h + "/big").c_str(), h.c_str(), "r"), h + "/big/p");
}

TEST(PicturesFolder, ScreenshotNamesCarryTheDateAndTime) {
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, so month 11 comes out as 12.
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 11;
  tm.tm_mday = 18;
  tm.tm_hour = 9;
  tm.tm_min = 5;
  tm.tm_sec = 7;
  // Number 1 adds no suffix. Date and time fields are padded to two digits, the suffix is not.
  EXPECT_EQ(ScreenshotName(tm, 1), "viva-20261218-090507.png");
  EXPECT_EQ(ScreenshotName(tm, 2), "viva-20261218-090507-2.png");
  EXPECT_EQ(ScreenshotName(tm, 12), "viva-20261218-090507-12.png");
}
