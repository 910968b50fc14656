// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: its canvas, its messages, the browser's lasting storage.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace viva::platform::web {

// 640 x 350 pixels, bytes R, G, B, A, onto the canvas at the display's next frame; only
// the rectangle x, y, w, h has changed since the last.
void PutFrame(const uint32_t* rgba, int x, int y, int w, int h);
// False while a frame put is not yet shown: the page then calls viva_present at its
// next frame for the newer one.
bool FrameDue();

// Messages on the page: an error ends the game; a notice is shown beside it.
void ShowPageError(const std::string& text);
void ShowPageNotice(const std::string& text);
// A notice in the page's own words (id), with the browser's detail.
void ShowPageNote(const char* id, const std::string& detail);
// The game reads a typed text (a touch screen's keyboard is shown) or no longer does.
void SetTextEntry(bool open);
// The pictures and the dictionary, fetched beside the game, are in /data (the game's
// input waits till then).
bool LateDataReady();
// Waits for the player's start (a gesture: sound may play from the first note).
void WaitForStart();
// What the page is doing, for the player's eye and for tests: "playing", "ended".
void SetPageState(const char* state);

// The best-ten table in the browser's storage (one per copy of the page), through a
// file of the page's own at path. All wait for the storage.
// Opens the storage and puts the stored table at path; false with a reason when the
// browser keeps nothing (the file then lives only as long as the page).
bool OpenStorage(const std::string& path, std::string& problem);
bool StorageOn();
// The table as stored now into the file, holding the table's lock (another tab waits)
// until UnlockStoredTable.
void LockStoredTable(const std::string& path);
void UnlockStoredTable();
// The file into the storage; true without storage. False with the reason.
bool StoreTable(const std::string& path, std::string& problem);
// Results for a later page, in RECORDS's 13-byte records (written at once: the way a
// page that is going away keeps them); none clears them. Set aside, they are this
// page's no longer: the next page to start takes them. False when nothing takes them.
bool BridgeResults(const std::vector<uint8_t>& records, bool aside = false);
// The results that closed tabs of this copy left, in the same records; each once.
std::vector<uint8_t> ClaimResults();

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
