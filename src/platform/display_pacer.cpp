#include "platform/display_pacer.h"

#include <cstring>

#include "files/whole_file.h"
#include "safety/colour.h"

namespace platform {

namespace {

constexpr size_t pictureBytes = 320 * 200;
// The picture for a refresh is drawn after its tick: a display refresh shows the one due a
// refresh earlier, which is done by then unless the machine is far behind.
constexpr double latency = 1;
// With vsync a present waits for the display's refresh: it is made this far ahead of it.
constexpr auto vsyncMargin = std::chrono::microseconds(2000);

double seconds(DisplayPacer::Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

}  // namespace

DisplayPacer::DisplayPacer(Motion motion, Show show) : motion_(motion), show_(std::move(show))
{
    for (Stored& s : store_) {
        s.pixels.resize(pictureBytes);
        s.palette.resize(768);
        s.rgb.resize(pictureBytes * 3);
        s.linear.resize(pictureBytes * 3);
    }
    mixed_.resize(pictureBytes * 3);
}

void DisplayPacer::setDisplay(double hz, bool vsync)
{
    if (hz != hz_)
        displayStarted_ = false;
    hz_ = hz;
    vsync_ = vsync;
}

void DisplayPacer::ticked(uint32_t refresh, Clock::time_point at)
{
    // A tick comes late when its thread wakes late, never early: the earliest one places the
    // clock, and a slow drift (the sound card's clock against this one) is followed.
    const double origin = seconds(at) - refresh / 70.0;
    std::lock_guard<std::mutex> lock(originMutex_);
    if (origin_ < 0 || origin < origin_)
        origin_ = origin;
    else
        origin_ += (origin - origin_) * 0.02;
}

void DisplayPacer::clockHeld()
{
    std::lock_guard<std::mutex> lock(originMutex_);
    origin_ = -1;
    displayStarted_ = false;
}

double DisplayPacer::showOrigin()
{
    std::lock_guard<std::mutex> lock(originMutex_);
    return origin_;
}

void DisplayPacer::picture(uint32_t refresh, const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb)
{
    const Stored& last = store_[newest_];
    const bool same = last.filled && !rgb && !last.ownColours && std::memcmp(last.pixels.data(), pixels, pictureBytes) == 0 &&
                      std::memcmp(last.palette.data(), palette, 768) == 0;
    const uint64_t serial = same ? last.serial : ++serial_;
    if (!last.filled || last.refresh != refresh)
        newest_ = (newest_ + 1) % store_.size();
    Stored& s = store_[newest_];
    s.refresh = refresh;
    s.filled = true;
    s.serial = serial;
    std::memcpy(s.pixels.data(), pixels, pictureBytes);
    std::memcpy(s.palette.data(), palette, 768);
    s.ownColours = rgb != nullptr;
    s.inLinearLight = false;
    if (rgb)
        std::memcpy(s.rgb.data(), rgb, pictureBytes * 3);
    // Unpaced (no rate known, adaptive sync, the loading screen before the clock runs): each
    // picture as it comes, once.
    if ((!paced() || showOrigin() < 0) && (serial != onScreenSerials_[0] || onScreenWeight_ != 0)) {
        show_(s.pixels.data(), s.palette.data(), rgb ? s.rgb.data() : nullptr);
        onScreen_ = {refresh, refresh, 0};
        onScreenSerials_[0] = onScreenSerials_[1] = serial;
        onScreenWeight_ = 0;
    }
}

DisplayPacer::Stored* DisplayPacer::latestFor(uint32_t refresh)
{
    Stored* best = nullptr;
    Stored* oldest = nullptr;
    for (Stored& s : store_) {
        if (!s.filled)
            continue;
        if (s.refresh <= refresh && (!best || s.refresh > best->refresh))
            best = &s;
        if (!oldest || s.refresh < oldest->refresh)
            oldest = &s;
    }
    return best ? best : oldest;
}

// Once per picture, however many display refreshes mix it.
const uint16_t* DisplayPacer::linearLightOf(Stored& s)
{
    if (!s.inLinearLight) {
        if (!s.ownColours)
            safety::expandRgb(s.pixels.data(), s.palette.data(), pictureBytes, s.rgb.data());
        linearLight(s.rgb.data(), s.linear.data(), s.linear.size());
        s.inLinearLight = true;
    }
    return s.linear.data();
}

bool DisplayPacer::showChosen(uint64_t vblank, double time)
{
    const PacedPicture chosen = pacedPicture(time * 70, 70 / hz_, motion_);
    Stored* first = latestFor(chosen.refresh);
    if (!first)
        return false;
    Stored* second = chosen.weight > 0 ? latestFor(chosen.next) : nullptr;
    if (second && second->serial == first->serial)
        second = nullptr;  // a mix of a picture with itself is the picture
    const double weight = second ? chosen.weight : 0;
    const uint64_t serials[2] = {first->serial, second ? second->serial : first->serial};
    const bool presented = serials[0] != onScreenSerials_[0] || serials[1] != onScreenSerials_[1] || weight != onScreenWeight_;
    if (presented) {
        if (second) {
            blendLinear(linearLightOf(*first), linearLightOf(*second), weight, mixed_.data(), mixed_.size());
            show_(first->pixels.data(), first->palette.data(), mixed_.data());
        } else {
            show_(first->pixels.data(), first->palette.data(), first->ownColours ? first->rgb.data() : nullptr);
        }
    }
    onScreen_ = {first->refresh, second ? second->refresh : first->refresh, weight};
    onScreenSerials_[0] = serials[0];
    onScreenSerials_[1] = serials[1];
    onScreenWeight_ = weight;
    logLine(vblank, time);
    return presented;
}

DisplayPacer::Clock::time_point DisplayPacer::presentDue()
{
    const double origin = paced() ? showOrigin() : -1;
    if (origin < 0)
        return Clock::time_point::max();
    const std::chrono::duration<double> period(1 / hz_);
    const auto margin = vsync_ ? Clock::duration(vsyncMargin) : Clock::duration(0);
    auto now = Clock::now();
    if (!displayStarted_) {
        displayStarted_ = true;
        displayOrigin_ = now + margin;
        vblank_ = 0;
    }
    auto at = [&](uint64_t k) { return displayOrigin_ + std::chrono::duration_cast<Clock::duration>(period * static_cast<double>(k)); };
    while (at(vblank_) - margin <= now) {
        const double time = showTime(at(vblank_), origin);
        if (at(vblank_ + 1) - margin <= now) {
            logLine(vblank_, time);  // gone by: the display kept what it showed
        } else if (showChosen(vblank_, time) && vsync_) {
            // The present returned at the display's refresh: its phase, learnt gently.
            const auto off = Clock::now() - at(vblank_);
            displayOrigin_ += std::chrono::abs(off) < period / 2 ? off / 4 : off;
        }
        ++vblank_;
        now = Clock::now();
    }
    return at(vblank_) - margin;
}

// On the show's clock, in seconds: when the display refresh at that moment begins, less the
// pictures' latency; a blend covers the display refresh's length of show time, which must have
// been drawn: the span that ends where the nearest picture would begin.
double DisplayPacer::showTime(Clock::time_point at, double origin) const
{
    return seconds(at) - origin - latency / 70 - (motion_ == Motion::blend ? 1 / hz_ : 0);
}

bool DisplayPacer::showAt(uint64_t vblank, Clock::time_point at)
{
    const double origin = paced() ? showOrigin() : -1;
    return origin >= 0 && showChosen(vblank, showTime(at, origin));
}

void DisplayPacer::logLine(uint64_t vblank, double time)
{
    if (!logPath_.empty())
        log_ += pacingLine(vblank, time, onScreen_);
}

void DisplayPacer::writeLog()
{
    if (logPath_.empty())
        return;
    const std::string text = pacingHeader + log_;
    files::writeWholeFile(logPath_, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace platform
