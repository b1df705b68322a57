// Platform layer: sound files through SDL2_mixer. Each played sound keeps its decoded samples until it
// is stopped, or until a later sound finds it finished.
#include "platform/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

namespace Platform
{
namespace
{
// OpenAudio moves CLOSED to OPEN or UNAVAILABLE. UNAVAILABLE makes later calls fail at once, until
// CloseAudio sets CLOSED again.
enum class AudioState
{
    CLOSED,
    OPEN,
    UNAVAILABLE,
};

struct Sound
{
    int channel;
    Mix_Chunk* chunk;
};

AudioState g_state = AudioState::CLOSED;
std::map<int, Sound> g_sounds; // by id
int g_lastId = 0;

// The channel number alone proves nothing, because the mixer gives a finished channel to a later
// sound. The chunk has to match as well, and Mix_Playing is needed because a finished channel
// still names its last chunk.
bool Playing(const Sound& sound) { return Mix_Playing(sound.channel) && Mix_GetChunk(sound.channel) == sound.chunk; }

void Free(const Sound& sound)
{
    // Halting without this check could cut off a later sound that took over the channel.
    if (Playing(sound)) Mix_HaltChannel(sound.channel);
    Mix_FreeChunk(sound.chunk);
}

/// Frees the sounds that ended by themselves.
void ReapFinished()
{
    for (auto it = g_sounds.begin(); it != g_sounds.end();)
    {
        if (Playing(it->second))
        {
            ++it;
            continue;
        }
        Free(it->second);
        it = g_sounds.erase(it);
    }
}
} // namespace

bool OpenAudio(std::string* error)
{
    if (g_state == AudioState::OPEN) return true;
    if (g_state == AudioState::UNAVAILABLE)
    {
        if (error) *error = "no audio device";
        return false;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");         // the program's own crash and quit handling stays
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC); // formats without their library are just refused
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0)
    {
        if (error) *error = Mix_GetError();
        // Undoes Mix_Init and the audio subsystem start, so a later attempt begins from nothing.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_state = AudioState::UNAVAILABLE;
        return false;
    }
    Mix_AllocateChannels(8);
    g_state = AudioState::OPEN;
    return true;
}

bool IsAudioUnavailable() { return g_state == AudioState::UNAVAILABLE; }

void CloseAudio()
{
    if (g_state == AudioState::OPEN)
    {
        Mix_HaltChannel(-1);
        // Every channel is already halted, so the chunks can go without the check in Free.
        for (const auto& sound : g_sounds) Mix_FreeChunk(sound.second.chunk);
        g_sounds.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Also reached from UNAVAILABLE, which lets the next OpenAudio try the device again.
    g_state = AudioState::CLOSED;
}

bool CloseAudioWhenSilent()
{
    if (g_state != AudioState::OPEN) return false;
    // Ended sounds stay in the map until reaped; without this they would keep the device open.
    ReapFinished();
    if (!g_sounds.empty() || Mix_Playing(-1) > 0) return false;
    CloseAudio();
    return true;
}

bool IsAudioOpen() { return g_state == AudioState::OPEN; }

int PlaySoundFile(const std::string& path, std::string* error)
{
    if (!OpenAudio(error)) return 0;
    ReapFinished();
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk)
    {
        if (error) *error = Mix_GetError();
        return 0;
    }
    // Channel -1 takes any free one and 0 means no repeats. With all 8 channels busy the call
    // fails, so a ninth simultaneous sound is refused.
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0)
    {
        if (error) *error = Mix_GetError();
        Mix_FreeChunk(chunk);
        return 0;
    }
    if (++g_lastId <= 0) g_lastId = 1;
    g_sounds[g_lastId] = {channel, chunk};
    return g_lastId;
}

void StopSoundFile(int id)
{
    const auto found = g_sounds.find(id);
    if (found == g_sounds.end()) return;
    Free(found->second);
    g_sounds.erase(found);
}

bool IsSoundPlaying(int id)
{
    const auto found = g_sounds.find(id);
    // An ended sound may still be in the map, so finding the id is not enough.
    return found != g_sounds.end() && Playing(found->second);
}
} // namespace Platform
