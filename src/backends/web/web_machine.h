// SPDX-License-Identifier: GPL-3.0-or-later
// The browser back end: the adapter's memory on a canvas, the page's keyboard and mouse,
// the speaker through Web Audio. The program's polls and delays yield to the browser.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "machine/platform.h"

namespace viva::platform {

struct WebOptions {
  bool mouse = true;  // false: no mouse driver
  int volume = 50;    // 0..100
};

class WebMachine : public Backend {
 public:
  explicit WebMachine(const WebOptions& options);
  ~WebMachine() override;
  WebMachine(const WebMachine&) = delete;
  WebMachine& operator=(const WebMachine&) = delete;

  // Called when the page is hidden or closed, while the program waits: keeps what a
  // window close would keep (the best-ten table). It must not wait (the program is
  // asleep); its errors are shown, not fatal.
  void SetHideSaver(std::function<void()> save);

  bool KeyWaiting() override;
  uint8_t ReadKeyByte() override;
  void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) override;
  void ToneOn(unsigned hz) override;
  void ToneOff() override;
  void Delay(unsigned ms) override;
  uint64_t NowMs() override;
  void GetTime(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) override;
  void TextMode() override;
  void ShowError(const std::string& message) override;
  void ShowNotice(const std::string& message) override;
  void FileWritten(const std::string& path) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace viva::platform
