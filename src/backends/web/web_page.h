// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: its canvas, its messages, the browser's lasting storage.
#pragma once
#include <cstdint>
#include <string>

namespace viva::platform::web {

// 640 x 350 pixels, bytes R, G, B, A, onto the canvas.
void PutFrame(const uint32_t* rgba);

// Messages on the page: an error ends the game; a notice is shown beside it.
void ShowPageError(const std::string& text);
void ShowPageNotice(const std::string& text);
// What the page is doing, for the player's eye and for tests: "playing", "ended".
void SetPageState(const char* state);

// Mounts the browser's storage (IndexedDB) at dir and reads what it holds; waits.
// False with a reason when the browser keeps nothing; the folder then lives only as
// long as the page.
bool OpenStorage(const std::string& dir, std::string& problem);
// Starts copying dir to the storage (no wait); does nothing without storage.
void SaveStorage();
// Copies the file from into to (a file in the storage's folder) and puts it into the
// storage at once, without waiting: the way a page that is going away can still keep
// it. False with a reason when it cannot.
bool KeepFileNow(const std::string& from, const std::string& to, std::string& problem);
// Waits until the copies started so far are done, at most maxMs.
void FinishStorage(int maxMs);

// The program waits for the player (tests and measurements wait for this).
void SetPageIdle(bool idle);
// A key for the game came from the page.
void NoteKey();

// Sleeps until WakeUp is called (an input event came) or ms pass.
void WaitForEvent(unsigned ms);
void WakeUp();

void ToggleFullscreen();
// The canvas on the page in CSS pixels.
void CanvasBox(double& x, double& y, double& w, double& h);

}  // namespace viva::platform::web
