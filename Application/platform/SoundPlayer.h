// Platform layer: playing sound files (alarm sounds) through SDL2_mixer. GUI thread only.
#pragma once

#include <string>

namespace Platform
{
/// Opens the audio device on first use. False when there is none (the reason in error); it is not
/// tried again until CloseAudio.
bool OpenAudio(std::string* error);
/// Whether the audio device could not be opened (and is not tried again).
bool IsAudioUnavailable();
/// Stops every sound and closes the device; the next sound opens it again.
void CloseAudio();
/// Closes the device when it is open and no sound plays any more (an open device keeps the audio
/// library's thread, and the sound server, mixing silence); the next sound opens it again. True when it
/// closed it.
bool CloseAudioWhenSilent();
/// Whether the audio device is open.
bool IsAudioOpen();
/// Starts playing a local sound file (WAV, OGG, MP3, FLAC) and returns its id (above 0), or 0 with the
/// reason in error. Never fetches anything: path must be a local file name.
int PlaySoundFile(const std::string& path, std::string* error);
/// Stops the sound of that id and frees it; nothing for 0 or an unknown id.
void StopSoundFile(int id);
/// Whether the sound of that id is still playing.
bool IsSoundPlaying(int id);
} // namespace Platform
