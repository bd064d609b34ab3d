#pragma once

// Every name handed to libmpv or read back from it: options, properties, commands and their
// arguments, log levels and log modules. Nothing else in the code spells an mpv name.

namespace kestrel::mpv {

// Option and property values.
inline constexpr char kYes[] = "yes";
inline constexpr char kNo[] = "no";
inline constexpr char kAuto[] = "auto";
// Hardware decoding only with decoders that fall back cleanly: "auto" also tries decoders that log
// errors on machines without the hardware while software decoding works.
inline constexpr char kAutoSafe[] = "auto-safe";
inline constexpr char kNull[] = "null";
inline constexpr char kLibmpv[] = "libmpv";  // the render API's video output

// Options and properties.
inline constexpr char kVid[] = "vid";
inline constexpr char kVo[] = "vo";
inline constexpr char kAo[] = "ao";
inline constexpr char kHwdec[] = "hwdec";
inline constexpr char kIdle[] = "idle";
inline constexpr char kPause[] = "pause";
inline constexpr char kKeepOpen[] = "keep-open";
inline constexpr char kAudioDisplay[] = "audio-display";
inline constexpr char kAudioFallbackToNull[] = "audio-fallback-to-null";
inline constexpr char kNetworkTimeout[] = "network-timeout";
inline constexpr char kCache[] = "cache";
inline constexpr char kCacheOnDisk[] = "cache-on-disk";
inline constexpr char kCacheDir[] = "cache-dir";
inline constexpr char kDemuxerMaxBytes[] = "demuxer-max-bytes";
inline constexpr char kDemuxerMaxBackBytes[] = "demuxer-max-back-bytes";
inline constexpr char kDemuxerLavfO[] = "demuxer-lavf-o";
inline constexpr char kScale[] = "scale";
inline constexpr char kDscale[] = "dscale";
inline constexpr char kDither[] = "dither";
inline constexpr char kCorrectDownscaling[] = "correct-downscaling";
inline constexpr char kLinearDownscaling[] = "linear-downscaling";
inline constexpr char kSigmoidUpscaling[] = "sigmoid-upscaling";
inline constexpr char kHdrComputePeak[] = "hdr-compute-peak";
inline constexpr char kHrSeek[] = "hr-seek";
inline constexpr char kHrSeekFramedrop[] = "hr-seek-framedrop";
inline constexpr char kOsc[] = "osc";
inline constexpr char kOsdLevel[] = "osd-level";
inline constexpr char kSubAss[] = "sub-ass";
inline constexpr char kSubVisibility[] = "sub-visibility";
inline constexpr char kSecondarySubVisibility[] = "secondary-sub-visibility";
inline constexpr char kSubsFallback[] = "subs-fallback";
inline constexpr char kSubsWithMatchingAudio[] = "subs-with-matching-audio";
// mpv must never run another program or read files of its own because of what it is asked to play.
inline constexpr char kYtdl[] = "ytdl";
inline constexpr char kLoadScripts[] = "load-scripts";
inline constexpr char kConfig[] = "config";
inline constexpr char kInputDefaultBindings[] = "input-default-bindings";
inline constexpr char kInputVoKeyboard[] = "input-vo-keyboard";
// mpv's built-in scripts (statistics page, console, automatic profiles): nothing here uses them,
// and each starts a script thread that competes with the app's own start-up work.
inline constexpr char kLoadStatsOverlay[] = "load-stats-overlay";
inline constexpr char kLoadOsdConsole[] = "load-osd-console";
inline constexpr char kLoadAutoProfiles[] = "load-auto-profiles";
// Per-file options for the address's HTTP requests: header fields (a comma-separated list), the
// user agent and the referrer.
inline constexpr char kHttpHeaderFields[] = "http-header-fields";
inline constexpr char kUserAgent[] = "user-agent";
inline constexpr char kReferrer[] = "referrer";
// Observed properties.
inline constexpr char kEofReached[] = "eof-reached";
inline constexpr char kWidth[] = "width";
inline constexpr char kHeight[] = "height";

// Commands, in the named-argument form (works from 0.35 on; the positional index argument of
// loadfile only exists from 0.38).
inline constexpr char kCommandName[] = "name";
inline constexpr char kLoadfile[] = "loadfile";
inline constexpr char kLoadfileUrl[] = "url";
inline constexpr char kLoadfileFlags[] = "flags";
inline constexpr char kLoadfileOptions[] = "options";
inline constexpr char kReplace[] = "replace";
inline constexpr char kStop[] = "stop";
// The hook between a stream's opening and the choice of its tracks (mpv waits for its clients),
// and the name of the client that holds streams there until a video view attaches.
inline constexpr char kOnPreloaded[] = "on_preloaded";
inline constexpr char kVideoWaitClient[] = "video-wait";
// Member of loadfile's result.
inline constexpr char kPlaylistEntryId[] = "playlist_entry_id";

// Log messages: the level asked for, and the modules whose errors are reported as stream errors.
inline constexpr char kLogLevelError[] = "error";
inline constexpr const char *kErrorModules[] = {"file", "stream", "cplayer", "vd", "ad"};
// FFmpeg's messages are reported only when they come from its TCP layer (refused or broken connections).
inline constexpr char kFfmpegModule[] = "ffmpeg";
inline constexpr char kFfmpegTcpPrefix[] = "tcp:";
// A machine without a sound device: the stream itself plays on (without sound), so this is no
// reason to give up its address.
inline constexpr char kNoAudioDevicePrefix[] = "Could not open/initialize audio device";

// Whether every libmpv knows an option; one it does not know is skipped there.
enum class OptionIn {
  EveryMpv,
  NewerMpv,      // unknown to older libmpv
  ScriptingMpv,  // only an mpv built with scripting (Lua): without it there is nothing to switch off
};
// Options the engine is created with; vid, vo and hwdec change when a video view attaches.
struct OptionValue {
  const char *name;
  const char *value;
  OptionIn in = OptionIn::EveryMpv;
};
inline constexpr OptionValue kCreationOptions[] = {
    {kVid, kNo},
    {kVo, kNull},
    {kIdle, kYes},
    {kPause, kYes},
    {kKeepOpen, kYes},
    {kAudioDisplay, kNo},
    // Without a sound device every audio driver is tried for every stream (about 100 ms per zap);
    // with the silent output as the fallback, that output is kept from one stream to the next, as a
    // real device is, and the stream's timing runs on it as it would on the sound card.
    {kAudioFallbackToNull, kYes},
    {kNetworkTimeout, "5"},
    {kCache, kYes},
    {kCacheOnDisk, kYes},
    {kDemuxerMaxBytes, "67108864"},
    {kDemuxerMaxBackBytes, "67108864"},
    // Nested opens (HLS segments and keys) over the network only: a playlist served from the web
    // must not make FFmpeg read local files.
    {kDemuxerLavfO,
     "seg_max_retry=5,strict=experimental,allowed_extensions=ALL,"
     "protocol_whitelist=[udp,rtp,tcp,tls,http,https,crypto]"},
    {kScale, "bilinear"},
    {kDscale, "bilinear"},
    {kDither, kNo},
    {kCorrectDownscaling, kNo},
    {kLinearDownscaling, kNo},
    {kSigmoidUpscaling, kNo},
    {kHdrComputePeak, kNo},
    {kHrSeek, kYes},
    {kHrSeekFramedrop, kNo},
    {kOsc, kNo, OptionIn::ScriptingMpv},
    {kOsdLevel, "0"},
    {kSubAss, kNo},
    {kSubVisibility, kNo},
    {kSecondarySubVisibility, kNo},
    {kSubsFallback, kYes, OptionIn::NewerMpv},  // from mpv 0.36 on
    {kSubsWithMatchingAudio, kYes},
    {kYtdl, kNo, OptionIn::ScriptingMpv},
    {kLoadScripts, kNo, OptionIn::ScriptingMpv},
    {kConfig, kNo},
    {kInputDefaultBindings, kNo},
    {kInputVoKeyboard, kNo},
    {kLoadStatsOverlay, kNo, OptionIn::ScriptingMpv},
    {kLoadOsdConsole, kNo, OptionIn::ScriptingMpv},
    {kLoadAutoProfiles, kNo, OptionIn::ScriptingMpv},
};

}  // namespace kestrel::mpv
