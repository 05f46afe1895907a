/*
 * Turns a line of text into calls on the simulated driver and the outcome back into text that
 * starts with "ok" or "error:". The line is split into words, the first word picks a branch of
 * runCommand, and helpers check numbers, ranges, options and hex bytes before the driver is
 * called. Numeric results from the driver pass through one function that words them. Nothing is
 * kept here between commands; all lasting state lives in the single Driver instance.
 */
#include "ControlLanguage.h"

#include "SimDriver.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace uacsim
{
namespace
{

// Splits at blanks outside double quotes, and drops the quotes themselves. A quote may start in
// mid-word, so product="My Box" becomes the one word product=My Box. If a quote is never closed,
// the rest of the line joins the last word.
std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    // "any" records that a word has begun even if it holds no characters. It lets "" through as an
    // empty word, while a run of several blanks produces none.
    bool quoted = false, any = false;
    for (char c : line)
    {
        if (c == '"')
        {
            quoted = !quoted;
            any = true;
        }
        else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n'))
        {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        }
        else
        {
            word.push_back(c);
            any = true;
        }
    }
    // The last word has no blank after it to close it, so it is added here.
    if (any)
        words.push_back(word);
    return words;
}

// Accepts a text only if the whole of it is one number. Base 0 lets the prefix decide: 0x10 is 16,
// 10 is 10 and 010 is octal 8. The value may be overwritten even when the result is false.
bool number(const std::string& text, long long& value)
{
    if (text.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise spoil a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 0);
    return errno == 0 && end != nullptr && *end == '\0';
}

// Both limits belong to the range. Callers narrow the value to a smaller type afterwards, so the
// limits are what keeps that cast from cutting off bits.
bool inRange(const std::string& text, long long low, long long high, long long& value)
{
    return number(text, value) && value >= low && value <= high;
}

// key=value options after the positional words.
std::map<std::string, std::string> options(const std::vector<std::string>& words, size_t from)
{
    std::map<std::string, std::string> o;
    for (size_t i = from; i < words.size(); ++i)
    {
        // Splits at the first equals sign, so the value may hold more of them: a=b=c gives key a
        // and value b=c. A bare word is stored with an empty value, which is how refuse and
        // timeout are found. For a repeated key the last one wins.
        const auto eq = words[i].find('=');
        if (eq == std::string::npos)
            o[words[i]] = "";
        else
            o[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    return o;
}

// Words the driver's shared result codes. Anything outside the three listed errors reads as "ok",
// positive results included, so a caller that wants to show a number must do so itself.
std::string answer(int result)
{
    switch (result)
    {
        case -1:
            return "error: no such device";
        case -2:
            return "error: bad argument";
        case -3:
            return "error: wrong state";
        default:
            return "ok";
    }
}

// Reads pairs of hex digits, with or without a leading 0x: 0x0A1f gives the bytes 0x0A and 0x1F.
// An odd number of digits, none at all or more than 128 (64 bytes) is refused. On a bad pair the
// vector may already hold earlier bytes, so use it only on true.
bool bytesOf(const std::string& hexText, std::vector<uint8_t>& bytes)
{
    std::string h = hexText;
    if (h.rfind("0x", 0) == 0)
        h = h.substr(2);
    if (h.empty() || h.size() % 2 != 0 || h.size() > 128)
        return false;
    for (size_t i = 0; i < h.size(); i += 2)
    {
        long long v = 0;
        if (!number("0x" + h.substr(i, 2), v))
            return false;
        bytes.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

} // namespace

// Written by hand and not derived from the branches below, so a new or changed command must be
// added here too.
std::string commandHelp()
{
    return "commands:\n"
           "  list | reset | help\n"
           "  plug [vid=N] [pid=N] [release=N] [product=TEXT] [serial=TEXT] [descriptor=VARIANT] "
           "[meters=signal|static]   (meters move unless static)\n"
           "  unplug ID|all | reboot ID [RELEASE] | descriptor ID VARIANT | reversed on|off\n"
           "  set ID ENTITY SELECTOR CHANNEL HEXBYTES   (a change on the unit's front panel)\n"
           "  get ID ENTITY SELECTOR CHANNEL\n"
           "  meters ID signal|static | level ID in|out INDEX LEVEL | lamp ID in|out INDEX on|off\n"
           "  clock ID CLOCK valid RATE | clock ID CLOCK invalid | rate ID | relock MS\n"
           "  fault OPERATION [device=ID] [entity=N] [selector=N] refuse|delay=MS|delayus=US|timeout[=MS] [status=N] "
           "[skip=N] [count=N]\n"
           "  faults-clear | quirks none|unterminated,clock-overflow,huge-upload\n"
           "  log | log-clear | refusals | refusals-clear\n"
           "  dfu status|manual|paced [MS]|step [N]|fail BYTES|nofail|in-place|reenumerate\n";
}

// Tries the commands in turn, and each finished branch returns. Many conditions also check the
// word count and the id, so a known command with a wrong shape matches no branch and ends at the
// general error in the last line.
std::string runCommand(const std::string& line)
{
    Driver& driver = Driver::instance();
    const auto w = split(line);
    if (w.empty())
        return "error: empty command";
    const std::string& c = w[0];
    // Shared scratch for parsed numbers. Each check overwrites its variable, so a value must be
    // used before the next check that writes to it.
    long long a = 0, b = 0, e = 0, f = 0;

    if (c == "help")
        return "ok\n" + commandHelp();
    if (c == "list")
        return "ok\n" + driver.describeDevices();
    if (c == "reset")
    {
        driver.reset();
        return "ok";
    }
    if (c == "plug")
    {
        // The spec holds bare pointers into the strings of this map, so the map has to live until
        // plug returns.
        auto o = options(w, 1);
        UacSimDeviceSpec spec = {};
        // An option left out keeps the zero of the empty spec. One that is given must lie between
        // 1 and 0xFFFF, so an explicit vid=0 is an error and not a way to ask for the default.
        if (o.count("vid") && inRange(o["vid"], 1, 0xFFFF, a))
            spec.vendorId = static_cast<uint16_t>(a);
        else if (o.count("vid"))
            return "error: bad vid";
        if (o.count("pid") && inRange(o["pid"], 1, 0xFFFF, a))
            spec.productId = static_cast<uint16_t>(a);
        else if (o.count("pid"))
            return "error: bad pid";
        if (o.count("release") && inRange(o["release"], 1, 0xFFFF, a))
            spec.releaseNumber = static_cast<uint16_t>(a);
        else if (o.count("release"))
            return "error: bad release";
        if (o.count("product"))
            spec.productText = o["product"].c_str();
        if (o.count("serial"))
            spec.serialNumber = o["serial"].c_str();
        if (o.count("descriptor"))
            spec.descriptorVariant = o["descriptor"].c_str();
        // A person plugging an interface wants to see its meters move.
        spec.meterMode = o.count("meters") && o["meters"] == "static" ? UACSIM_METERS_STATIC : UACSIM_METERS_SIGNAL;
        const int id = driver.plug(&spec);
        // A new device has a positive id, which is shown so that later commands can name it. Other
        // results go through the common wording.
        return id > 0 ? "ok id=" + std::to_string(id) : answer(id);
    }
    if (c == "unplug" && w.size() == 2)
    {
        // Unplugging all ignores the single results and answers "ok" even when nothing was
        // plugged.
        if (w[1] == "all")
        {
            for (int id : driver.pluggedIds())
                driver.unplug(id);
            return "ok";
        }
        return number(w[1], a) ? answer(driver.unplug(static_cast<int>(a))) : "error: bad id";
    }
    if (c == "reboot" && (w.size() == 2 || w.size() == 3))
    {
        if (!number(w[1], a))
            return "error: bad id";
        // Without a third word -1 goes to the driver. It lies outside the accepted range of 0 to
        // 0xFFFF, so it cannot be mistaken for a release the user typed.
        long long release = -1;
        if (w.size() == 3 && !inRange(w[2], 0, 0xFFFF, release))
            return "error: bad release";
        return answer(driver.reboot(static_cast<int>(a), static_cast<int32_t>(release)));
    }
    if (c == "descriptor" && w.size() == 3 && number(w[1], a))
        return answer(driver.setDescriptorVariant(static_cast<int>(a), w[2]));
    // Any second word other than "on" switches the reversal off; there is no error for an unknown
    // word.
    if (c == "reversed" && w.size() == 2)
        return answer(driver.setEnumerationReversed(w[1] == "on"));
    if ((c == "set" && w.size() == 6) || (c == "get" && w.size() == 5))
    {
        // Set and get share this check because their first four arguments are the same. The limit
        // of 255 matches the uint8_t the driver takes for entity, selector and channel.
        if (!number(w[1], a) || !inRange(w[2], 0, 255, b) || !inRange(w[3], 0, 255, e) || !inRange(w[4], 0, 255, f))
            return "error: bad id, entity, selector or channel";
        if (c == "set")
        {
            std::vector<uint8_t> bytes;
            if (!bytesOf(w[5], bytes))
                return "error: bad bytes";
            return answer(driver.setControl(static_cast<int>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(e),
                                            static_cast<uint8_t>(f), bytes.data(),
                                            static_cast<uint32_t>(bytes.size())));
        }
        uint8_t value[8] = {};
        const int n = driver.getControl(static_cast<int>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(e),
                                        static_cast<uint8_t>(f), value, sizeof value);
        // Negative results are error codes; otherwise n is the number of value bytes to print.
        if (n < 0)
            return answer(n);
        std::ostringstream out;
        out << "ok ";
        // Prints two digits for each byte, high half first and in memory order: the bytes 0x3A
        // 0x01 read "ok 3a01". This is the form that set accepts, so a value can be read and
        // written back.
        static const char digits[] = "0123456789abcdef";
        for (int i = 0; i < n; ++i)
            out << digits[value[i] >> 4] << digits[value[i] & 0xF];
        return out.str();
    }
    if (c == "meters" && w.size() == 3 && number(w[1], a))
    {
        if (w[2] != "signal" && w[2] != "static")
            return "error: signal or static";
        return answer(
            driver.setMeterMode(static_cast<int>(a), w[2] == "signal" ? UACSIM_METERS_SIGNAL : UACSIM_METERS_STATIC));
    }
    // Both commands address a channel by direction and index, so these are checked once here, and
    // the last word is judged separately for each.
    if ((c == "level" || c == "lamp") && w.size() == 5 && number(w[1], a) && (w[2] == "in" || w[2] == "out") &&
        inRange(w[3], 0, 255, b))
    {
        if (c == "level")
            return inRange(w[4], 0, 65535, e)
                       ? answer(driver.setMeterLevel(static_cast<int>(a), w[2] == "out", static_cast<uint32_t>(b),
                                                     static_cast<uint16_t>(e)))
                       : "error: level 0 to 65535";
        if (w[4] != "on" && w[4] != "off")
            return "error: on or off";
        return answer(driver.setIndicator(static_cast<int>(a), w[2] == "out", static_cast<uint32_t>(b), w[4] == "on"));
    }
    // The clock number is the unit id, as in UACSIM_SetClock. Here just its width is checked;
    // whether the clock and the rate exist is decided by setClock, whose -2 reads as "bad
    // argument".
    if (c == "clock" && w.size() >= 4 && number(w[1], a) && inRange(w[2], 0, 255, b))
    {
        if (w[3] == "valid" && w.size() == 5 && number(w[4], e))
            return answer(
                driver.setClock(static_cast<int>(a), static_cast<uint8_t>(b), true, static_cast<uint32_t>(e)));
        if (w[3] == "invalid" && w.size() == 4)
            return answer(driver.setClock(static_cast<int>(a), static_cast<uint8_t>(b), false, 0));
        return "error: clock ID CLOCK valid RATE | clock ID CLOCK invalid";
    }
    // The same limit as in setRelockTime. A larger number does not match this condition and gets
    // the general error.
    if (c == "relock" && w.size() == 2 && inRange(w[1], 0, 10000, a))
        return answer(driver.setRelockTime(static_cast<uint32_t>(a)));
    if (c == "rate" && w.size() == 2 && number(w[1], a))
    {
        uint32_t rate = 0;
        uint8_t clock = 0;
        // This call settles whether the device exists. Its error is answered before the clock is
        // asked for.
        const int r = driver.sampleRateOf(static_cast<int>(a), &rate);
        if (r < 0)
            return answer(r);
        driver.selectedClockOf(static_cast<int>(a), &clock);
        return "ok rate=" + std::to_string(rate) + " clock=" + std::to_string(clock);
    }
    if (c == "fault" && w.size() >= 3)
    {
        auto o = options(w, 2);
        UacSimFault fault = {};
        // Points into the word list, which lives until this function returns, so it is still valid
        // during addFault.
        fault.operation = w[1].c_str();
        // These three start at -1 because 0 is a value the user can give for each of them.
        fault.entity = -1;
        fault.selector = -1;
        fault.count = -1;
        if (o.count("device") && !inRange(o["device"], 0, 1 << 30, a))
            return "error: bad device";
        // The device number must be taken out of the scratch variable now, since the entity check
        // below writes to the same one. Without the option the id is 0.
        fault.deviceId = o.count("device") ? static_cast<int32_t>(a) : 0;
        if (o.count("entity") && inRange(o["entity"], 0, 255, a))
            fault.entity = static_cast<int32_t>(a);
        if (o.count("selector") && inRange(o["selector"], 0, 255, a))
            fault.selector = static_cast<int32_t>(a);
        // The first kind found in this order wins, so refuse beats a delay given beside it.
        // Microseconds are split into whole milliseconds and a rest: delayus=2500 gives delayMs 2
        // and delayUs 500. Its limit of 600000000 is the same length as the 600000 ms allowed for
        // delay.
        if (o.count("refuse"))
            fault.kind = UACSIM_FAULT_REFUSE;
        else if (o.count("delay") && inRange(o["delay"], 0, 600000, a))
            fault.kind = UACSIM_FAULT_DELAY, fault.delayMs = static_cast<uint32_t>(a);
        else if (o.count("delayus") && inRange(o["delayus"], 0, 600000000, a))
            fault.kind = UACSIM_FAULT_DELAY, fault.delayMs = static_cast<uint32_t>(a / 1000),
            fault.delayUs = static_cast<uint32_t>(a % 1000);
        else if (o.count("timeout"))
        {
            fault.kind = UACSIM_FAULT_TIMEOUT;
            // A bare "timeout" has an empty value and leaves delayMs at 0.
            if (!o["timeout"].empty() && inRange(o["timeout"], 0, 600000, a))
                fault.delayMs = static_cast<uint32_t>(a);
        }
        else
            return "error: refuse, delay=MS, delayus=US or timeout[=MS]";
        if (o.count("status") && number(o["status"], a))
            fault.status = static_cast<uint32_t>(a);
        if (o.count("skip") && inRange(o["skip"], 0, 1 << 30, a))
            fault.skip = static_cast<int32_t>(a);
        if (o.count("count") && inRange(o["count"], -1, 1 << 30, a))
            fault.count = static_cast<int32_t>(a);
        return answer(driver.addFault(fault));
    }
    if (c == "faults-clear")
    {
        driver.clearFaults();
        return "ok";
    }
    if (c == "quirks" && w.size() == 2)
    {
        // The mask is built from nothing, so the command replaces the whole set: after "quirks
        // unterminated", "quirks huge-upload" leaves just the second one on. An unknown name
        // returns before setQuirks, and the old set stays in force.
        uint32_t q = 0;
        if (w[1] != "none")
        {
            std::stringstream names(w[1]);
            std::string name;
            while (std::getline(names, name, ','))
            {
                if (name == "unterminated")
                    q |= UACSIM_QUIRK_UNTERMINATED_TEXTS;
                else if (name == "clock-overflow")
                    q |= UACSIM_QUIRK_CLOCK_COUNT_OVERFLOW;
                else if (name == "huge-upload")
                    q |= UACSIM_QUIRK_HUGE_UPLOAD_SIZE;
                else
                    return "error: unknown quirk " + name;
            }
        }
        driver.setQuirks(q);
        return "ok";
    }
    if (c == "log")
        return "ok\n" + driver.describeSetLog();
    if (c == "log-clear")
    {
        driver.clearSetLog();
        return "ok";
    }
    // Lists the refusals without removing them; refusals-clear does that.
    if (c == "refusals")
    {
        std::string out = "ok\n";
        for (uint32_t i = 0; i < driver.refusalCount(); ++i)
            out += driver.refusal(i) + "\n";
        return out;
    }
    if (c == "refusals-clear")
    {
        driver.clearRefusals();
        return "ok";
    }
    // A sub-command that is unknown or has a bad argument matches none of the lines below and
    // falls through to the general error.
    if (c == "dfu" && w.size() >= 2)
    {
        if (w[1] == "status")
            return "ok\n" + driver.describeDfu();
        if (w[1] == "manual")
            return answer(driver.setDfuPacing(true, 20));
        // A missing or unreadable step time falls back to 20 ms, the value that manual passes as
        // well.
        if (w[1] == "paced")
            return answer(driver.setDfuPacing(false, w.size() == 3 && number(w[2], a) ? static_cast<uint32_t>(a) : 20));
        if (w[1] == "step")
        {
            // Without a usable count between 1 and 100000 a single step is made. The answer shows
            // the number dfuStep returns and is not put through the error wording.
            const uint32_t n = w.size() == 3 && inRange(w[2], 1, 100000, a) ? static_cast<uint32_t>(a) : 1;
            return "ok state=" + std::to_string(driver.dfuStep(n));
        }
        if (w[1] == "fail" && w.size() == 3 && inRange(w[2], 0, 0x7FFFFFFF, a))
            return answer(driver.setDfuFailure(static_cast<int32_t>(a)));
        // -1 lies outside the range that "fail" accepts, so it can stand for no failure at all.
        if (w[1] == "nofail")
            return answer(driver.setDfuFailure(-1));
        if (w[1] == "in-place")
            return answer(driver.setDfuReenumeration(false));
        if (w[1] == "reenumerate")
            return answer(driver.setDfuReenumeration(true));
    }
    return "error: unknown or incomplete command (try help)";
}

} // namespace uacsim
