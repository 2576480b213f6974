#pragma once

#include "lumo/core/Object.h"
#include "lumo/event/Event.h"
#include "lumo/media/IMediaListener.h"
#include "lumo/util/Vector.h"
#include "lumo/xml/XMLObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumo::media {

// A sound effect, a music track or a video, as the engine sees it: commands are queued from any thread and
// carried out one after the other, in order and each exactly once, when the player calls update on the frame
// thread. The host supplies the concrete media; a medium must be owned by a std::shared_ptr, because its reports
// hand the listener a shared reference to it.
class Media : public core::Object, public xml::XMLObject {
public:
    // Kind bits of the tag; a medium is of a kind when it has all of the kind's bits.
    class Type {
    public:
        static constexpr std::int32_t SOUND = 1;
        static constexpr std::int32_t TRACK = 2;
        static constexpr std::int32_t VIDEO = 4;

        Type() = delete;
    };

    // The command ids and one shared command object for each of them. post dedupes by identity, so the shared
    // objects must stay the same for the life of the process.
    class Cmd {
    public:
        static constexpr std::int32_t START = 1;
        static constexpr std::int32_t STOP = 2;
        static constexpr std::int32_t PAUSE = 3;
        static constexpr std::int32_t RESUME = 4;

        // One queued request. Immutable, so that the shared objects can be queued by any number of media.
        class Command : public core::Object {
        public:
            Command(std::int32_t id, std::optional<std::string> sid);

            const std::int32_t id;
            const std::optional<std::string> sid;

            // sid when present, otherwise "CMD[" + id + "]".
            std::string toString() const override;
        };

        using Ref = std::shared_ptr<const Command>;

        static const Ref cmdStart;
        static const Ref cmdStop;
        static const Ref cmdPause;
        static const Ref cmdResume;

        Cmd() = delete;
    };

    Media();
    Media(const Media&) = delete;
    Media& operator=(const Media&) = delete;
    ~Media() override = default;

    // Whether the medium is done (host).
    virtual bool finished() = 0;

    // The event dispatched when the medium finishes; null when none.
    virtual std::shared_ptr<event::Event> getEvent() const;

    // The source the medium was created from (host).
    virtual std::string getSrc() const = 0;

    virtual std::int32_t getTag() const;

    // True when the tag has every bit of kind.
    virtual bool is(std::int32_t kind) const;

    // Whether playback reached its end (host).
    virtual bool isFinished() = 0;

    // Whether the medium is playing now (host).
    virtual bool isPlaying() = 0;

    // The loop count of a medium that plays until it is stopped.
    static constexpr std::int32_t LOOP_CONTINUOUSLY = -1;

    // The number of plays; LOOP_CONTINUOUSLY plays endlessly (host).
    virtual void loop(std::int32_t count) = 0;
    virtual std::int32_t loops() const = 0;

    // Queues the shared PAUSE command; false when it is already the last queued command.
    virtual bool pause();

    virtual bool paused() const;

    // Queues a new command object with that id and no name.
    virtual bool post(std::int32_t id);

    // Queues the command unless this very object is already the last one queued; reports UPDATE to the listener
    // when it was queued. A null command is a NullPointerException.
    virtual bool post(const Cmd::Ref& command);

    // Acquires what playing needs (host).
    virtual void prepare() = 0;

    // Carries out a command at once, bypassing the queue: ids 1 to 4 use the shared command objects.
    virtual bool process(std::int32_t id);

    // Carries out one command; false when it was not carried out (host).
    virtual bool process(const Cmd::Ref& command) = 0;

    // Gives back what playing needs (host).
    virtual void release() = 0;

    // Passes the status to the listener, if there is one and the medium is still owned.
    virtual void report(std::int32_t status);

    virtual bool resume();
    virtual bool resumed() const;

    // Back to the beginning (host).
    virtual void rewind() = 0;

    // The sound controls (host).
    virtual void setBalance(float balance) = 0;

    virtual void setEvent(std::shared_ptr<event::Event> event);

    virtual void setGain(float gain) = 0;

    // The one listener, replacing the old one. Held weakly: the listener (the player) owns its media, not the
    // other way round.
    virtual void setListener(std::weak_ptr<IMediaListener> listener);

    virtual void setMute(bool muted) = 0;
    virtual void setPan(float pan) = 0;
    virtual void setPitch(float pitch) = 0;
    virtual void setPos(std::int64_t position) = 0;

    virtual void setTag(std::int32_t bits);

    // Linear volume, 0 to 1 (host).
    virtual void setVolume(float volume) = 0;

    // Reads "event.id", then sets loop, gain, mute, pan, balance and pitch in that order, so that a medium
    // started by "start" has all its controls set first.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

    virtual bool start();
    virtual bool stop();

    // Carries out the queued commands in order, including those queued meanwhile. A command that process
    // refuses is logged as a warning and dropped. Safe to run from two threads at once: each command is taken
    // from the queue under its lock, so it runs exactly once.
    virtual void update();

    // The default object text, then the kinds, the flags, the event and the listener in brackets.
    std::string toString() const override;

protected:
    // For the playing implementation: paused is set on PAUSE and cleared on RESUME.
    void setPaused(bool value) { pausedFlag = value; }
    void setResumed(bool value) { resumedFlag = value; }

private:
    // The queue's lock also guards event and listener, which other threads read while the owner changes them.
    util::Vector<const Cmd::Command> cmds;
    std::shared_ptr<event::Event> event;
    std::weak_ptr<IMediaListener> listener;
    std::atomic<std::int32_t> tag{0};
    std::atomic<bool> pausedFlag{false};
    std::atomic<bool> resumedFlag{false};
};

} // namespace lumo::media
