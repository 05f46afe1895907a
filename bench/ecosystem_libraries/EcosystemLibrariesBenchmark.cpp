// Start-up costs of the ecosystem's libraries, as medians of repeated runs:
// - DefaultCabinetLibrary::initialize over 200 and 1,000 metadata files with their pictures
//   (it runs on the message thread while the editor starts); goal under 300 ms for 1,000;
// - the import of one information file with full-size pictures (metadata and four picture
//   files written); goal under 50 ms;
// - the first request of a user-IR library over 10,000 files in nested folders, timed from
//   the library's construction (which starts the scan); goal under 200 ms.
#include "MedianTiming.h"

#include "cabinets/CabinetFileGenerator.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/DefaultCabinetLibrary.h"
#include "ecosystem/DefaultCabinetSizeLibrary.h"
#include "ecosystem/DefaultInstrumentLibrary.h"
#include "ecosystem/DefaultMicrophoneLibrary.h"
#include "ecosystem/DefaultUserIRLibrary.h"
#include "ecosystem/EcosystemModule.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <functional>
#include <sys/resource.h>
#include <vector>

namespace
{
using bench::medianMilliseconds;

// Processor time of the calling thread in milliseconds. Time spent waiting for the disk or used by
// other threads is not in it, so a wall time well above it points to waiting rather than
// computing.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1e3 + (double) now.tv_nsec / 1e6;
}

// Minor and major page faults of the calling thread since it started. The total itself says
// little; the difference between two readings shows how much newly touched memory a run needed.
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Median wall-clock and processor times and page faults of the runs.
struct Timing
{
    // The three medians are found separately and may come from different runs, so they need not
    // add up to one real run.
    double wall = 0.0, cpu = 0.0;
    long faults = 0;
};

// Wraps the work so that each run also records its processor time and page faults, while
// medianMilliseconds takes the wall time around the whole wrapper. It needs at least one run, as
// the middle element is read from the lists.
Timing medianTiming(int runs, const std::function<void()>& work)
{
    std::vector<double> cpu;
    std::vector<long> faults;
    const double wall = medianMilliseconds(runs,
                                           [&]
                                           {
                                               const double start = threadCpuMilliseconds();
                                               const long faultsBefore = pageFaults();
                                               work();
                                               cpu.push_back(threadCpuMilliseconds() - start);
                                               faults.push_back(pageFaults() - faultsBefore);
                                           });
    std::sort(cpu.begin(), cpu.end());
    std::sort(faults.begin(), faults.end());
    // With 11 sorted runs this is index 5 and with 31 it is index 15, the true middle. An even
    // number would give the upper of the two middle values.
    return {wall, cpu[cpu.size() / 2], faults[faults.size() / 2]};
}

void writeBytes(const juce::File& file, const std::string& bytes)
{
    file.replaceWithData(bytes.data(), bytes.size());
}

// A cabinets folder of count complete cabinets.
void fillCabinetsFolder(const juce::File& folder, int count)
{
    folder.createDirectory();
    sim::CabinetFileDescription d;
    // The metadata is made without embedded pictures because the pictures are written as separate
    // files below, as they would lie on disk after an import.
    d.withPictures = false;
    d.withLusk = false;
    // One small picture is made once and reused for all cabinets, which keeps the filling quick.
    const auto png = sim::CabinetFileGenerator::makePng(64, 48, 0x6a4a3a);
    const std::string picture(png.begin(), png.end());
    for (int i = 0; i < count; ++i)
    {
        // Padding to four digits turns 7 into "Cabinet 0007". The metadata file and the four
        // picture files share this base name, so 1,000 cabinets make 5,000 files.
        const auto name = "Cabinet " + juce::String(i).paddedLeft('0', 4);
        d.name = name.toStdString();
        d.description = "Benchmark cabinet " + d.name;
        writeBytes(folder.getChildFile(name + ".cabmeta"), sim::CabinetFileGenerator::makeFile(d));
        for (const auto* extension : {".fim", ".bim", ".tim", ".cim"})
            writeBytes(folder.getChildFile(name + extension), picture);
    }
}

// A photograph-like picture: a gradient with grain, so that it compresses as little as a
// real photograph of a cabinet does.
std::vector<unsigned char> photoPng(int width, int height)
{
    juce::Image image(juce::Image::RGB, width, height, false);
    // A fixed seed gives the same grain on each start of the program, so the compressed size, and
    // with it the cost of the import, stays comparable.
    juce::Random random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The grain is 0 to 47 and is added to all three channels alike. The largest red value
            // is 60 + 47 + 79 = 186 at the bottom row, so no channel passes 255 and wraps in the
            // cast.
            const int grain = random.nextInt(48);
            image.setPixelAt(x, y,
                             juce::Colour::fromRGB((juce::uint8)(60 + grain + y * 80 / height),
                                                   (juce::uint8)(40 + grain + x * 60 / width),
                                                   (juce::uint8)(30 + grain)));
        }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    const auto* data = static_cast<const unsigned char*>(out.getData());
    // Copies the bytes into the returned vector, since the stream and its buffer end with this
    // function.
    return {data, data + out.getDataSize()};
}

// An information file with the four pictures at the sizes of the store's (front and back
// 1024 by 768, thumbnail 256 by 192, the "Image_c" picture 512 by 384).
std::string informationFileWithPhotos(const std::string& name)
{
    sim::CabinetFileDescription d;
    d.name = name;
    // The generator's own pictures are switched off, so that the document holds just the four
    // larger ones added below.
    d.withPictures = false;
    d.withLusk = false;
    auto document = sim::CabinetFileGenerator::makeDocument(d);
    std::string pictures;
    const struct
    {
        const char* tag;
        int width, height;
    } sizes[] = {{"Image", 1024, 768}, {"Image_b", 1024, 768}, {"Image_t", 256, 192}, {"Image_c", 512, 384}};
    // Each picture becomes an element whose Data attribute is the PNG in hexadecimal, two
    // characters per byte, so the document grows to about twice the size of the pictures.
    for (const auto& p : sizes)
        pictures += std::string("<") + p.tag + " Data=\"" +
                    sim::CabinetFileGenerator::toHex(photoPng(p.width, p.height)) + "\"/>\n";
    // The pictures go in just before the last closing root tag and so stay inside the root
    // element. This works on the plain text and has to come before compress(). A document without
    // that tag would make insert() throw.
    document.insert(document.rfind("</CalvoraVaz>"), pictures);
    return sim::CabinetFileGenerator::compress(document);
}

// 10,000 files: 20 folders of 10 sub-folders, each holding 40 impulse responses and 10 others.
void fillImpulsesFolder(const juce::File& folder)
{
    for (int a = 0; a < 20; ++a)
        for (int b = 0; b < 10; ++b)
        {
            auto sub = folder.getChildFile("Pack " + juce::String(a)).getChildFile("Mic " + juce::String(b));
            sub.createDirectory();
            // The test for 4 comes first: file 4 becomes .txt although it is even, 6 becomes .wav
            // and 7 .kvu. Each folder gets 20 .wav, 20 .kvu and 10 .txt files, which makes 8,000
            // impulse responses in the 200 folders.
            for (int f = 0; f < 50; ++f)
                sub.getChildFile("ir " + juce::String(f) +
                                 (f % 5 == 4   ? ".txt"
                                  : f % 2 == 0 ? ".wav"
                                               : ".kvu"))
                    .replaceWithText("x");
        }
}
} // namespace

int main(int argc, char* argv[])
{
    // "--import" times the import only (for profilers), with more runs.
    const bool importOnly = argc > 1 && juce::String(argv[1]) == "--import";
    // The variable has the name of the namespace, yet juce::File below still works, because a name
    // before :: is looked up among namespaces and types only.
    juce::ScopedJuceInitialiser_GUI juce;
    ecosystem::initializeModule();
    ecosystem::DefaultMicrophoneLibrary microphones;
    microphones.addMicrophone(0, "Dynamic D7", "D7", ecosystem::Microphone::Type(0), {});
    microphones.addMicrophone(3, "Condenser K9", "K9", ecosystem::Microphone::Type(1), {});
    ecosystem::DefaultCabinetSizeLibrary sizes;
    sizes.addCabinetSize(6, "4x12");
    auto& registry = common::ServiceRegistry::getInstance();
    // The microphone and size libraries are registered by address and are locals of main, so they
    // stay valid for all the timed work. They are in place before the first cabinet library is
    // created.
    registry.registerService<ecosystem::MicrophoneLibrary>("ecosystem::MicrophoneLibrary", &microphones, false);
    registry.registerService<ecosystem::CabinetSizeLibrary>("ecosystem::CabinetSizeLibrary", &sizes, false);
    registry.registerService<ecosystem::InstrumentLibrary>("ecosystem::InstrumentLibrary",
                                                           &ecosystem::DefaultInstrumentLibrary::getInstance(), false);

    // A name not yet in use keeps the benchmark out of existing folders, which matters because the
    // whole folder is deleted at the end.
    const auto work =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("eco-bench", "");
    work.createDirectory();

    std::printf("ecosystem libraries: medians\n");
    double initialize1000 = 0.0;
    for (const int count : {200, 1000})
    {
        if (importOnly)
            break;
        // Each count has its own folder, so the run over 1,000 cabinets does not also find the 200
        // made before it.
        const auto folder = work.getChildFile("cabinets" + juce::String(count));
        fillCabinetsFolder(folder, count);
        size_t loaded = 0;
        // The larger library gets fewer runs to keep the benchmark short. Both numbers are odd, so
        // the median is the time of one real run.
        const double ms = medianMilliseconds(count == 1000 ? 7 : 11,
                                             [&]
                                             {
                                                 // A new library in each run makes initialize() start
                                                 // from nothing. Its construction and destruction
                                                 // fall within the timed span, the filling of the
                                                 // folder does not.
                                                 ecosystem::DefaultCabinetLibrary library;
                                                 library.initialize(folder.getFullPathName());
                                                 loaded = library.getCabinets().size();
                                             });
        std::printf("cabinet library initialize, %4d files   %8.2f ms  (%zu cabinets)\n", count, ms, loaded);
        if (count == 1000)
            initialize1000 = ms;
    }

    const auto fileText = informationFileWithPhotos("Full 4x12");
    const juce::MemoryBlock file(fileText.data(), fileText.size());
    const auto importFolder = work.getChildFile("import");
    importFolder.createDirectory();
    ecosystem::DefaultCabinetLibrary library;
    library.initialize(importFolder.getFullPathName());
    // The unit's list names the cabinet before it is looked up, because the import folder is empty
    // and both imports below dereference the pointer that comes back.
    library.setUnitCabinets({{"Full 4x12", {}}});
    auto* cabinet = library.getCabinetByName("Full 4x12");
    const int importRuns = importOnly ? 31 : 11;
    // All runs save into the same cabinet and folder, so from the second one on the import meets
    // the files of the run before. The median therefore describes a repeated import more than a
    // first one.
    const auto importTiming = medianTiming(importRuns, [&] { library.saveCabinetData(*cabinet, file); });
    const double import = importTiming.wall;
    std::printf("import of one information file       %8.2f ms  (CPU %.2f ms, %ld page faults; %zu bytes, grainy "
                "pictures 1024x768; status %s)\n",
                import, importTiming.cpu, importTiming.faults, fileText.size(),
                cabinet->getStatus() == ecosystem::Cabinet::Unavailable ? "Unavailable" : "kept");
    // The same sizes of smooth pictures, which compress to little: the cost then lies in the
    // files written rather than in reading the document.
    sim::CabinetFileDescription smooth;
    // The same name as before, so that this document is saved into the cabinet already looked up.
    smooth.name = "Full 4x12";
    smooth.withLusk = false;
    smooth.pictureWidth = 1024;
    smooth.pictureHeight = 768;
    const auto smoothText = sim::CabinetFileGenerator::makeFile(smooth);
    const juce::MemoryBlock smoothFile(smoothText.data(), smoothText.size());
    const auto smoothImport = medianTiming(importRuns, [&] { library.saveCabinetData(*cabinet, smoothFile); });
    std::printf("import of one information file       %8.2f ms  (CPU %.2f ms; %zu bytes, smooth pictures 1024x768)\n",
                smoothImport.wall, smoothImport.cpu, smoothText.size());
    if (importOnly)
    {
        std::printf("goal: import < 50 ms: %s\n", import < 50.0 ? "met" : "not met");
        work.deleteRecursively();
        return 0;
    }

    const auto impulses = work.getChildFile("impulses");
    fillImpulsesFolder(impulses);
    size_t files = 0;
    // The span covers construction, the wait for the file list and the destruction of the library.
    // The folder was filled beforehand and is the same in each run.
    const double firstRequest =
        medianMilliseconds(7,
                           [&]
                           {
                               ecosystem::DefaultUserIRLibrary userIRs(impulses.getFullPathName());
                               files = userIRs.getFiles().size();
                           });
    std::printf("user-IR library, first request       %8.2f ms  (%zu of 10000 files listed)\n", firstRequest, files);

    // The comparisons are strict, so exactly 300 ms counts as not met. A missed goal is only
    // printed; the program still returns 0.
    std::printf("goals: initialize(1000) < 300 ms: %s; import < 50 ms: %s; first user-IR request < 200 ms: %s\n",
                initialize1000 < 300.0 ? "met" : "not met", import < 50.0 ? "met" : "not met",
                firstRequest < 200.0 ? "met" : "not met");
    work.deleteRecursively();
    return 0;
}
