/*
 * Carries out the file checks and transfers with raw POSIX calls on UTF-8 paths, returning a
 * juce::Result with strerror text on failure. Reading opens the file once, checks the open
 * descriptor with fstat, then reads in chunks under a size cap. Writing tries up to 16 exclusive
 * random names and unlinks a file it could not fully write and fsync.
 */
#include "KySafeFile.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String reasonOf (int error)
{
    return juce::String (std::strerror (error));
}

// Closes a descriptor when it goes out of scope.
struct Descriptor
{
    explicit Descriptor (int d) : fd (d) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    int fd;
};
} // namespace

bool KySafeFile::exists (const juce::File& file)
{
    struct stat info {};
    // lstat does not follow a final link, so a link whose target is gone still counts.
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

bool KySafeFile::isRegularFile (const juce::File& file)
{
    struct stat info {};
    // stat follows links, so a missing target or a failing stat gives false.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

juce::Result KySafeFile::readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    const auto path = file.getFullPathName();

    // O_NONBLOCK: opening a FIFO or a device returns at once instead of waiting for a
    // writer; fstat then refuses it.
    Descriptor in (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));

    if (in.fd < 0)
        return juce::Result::fail (path + " could not be opened: " + reasonOf (errno));

    struct stat info {};

    // The checks examine the descriptor actually opened, not the path, so a name replaced in
    // between cannot slip past them.
    if (::fstat (in.fd, &info) != 0)
        return juce::Result::fail (path + " could not be examined: " + reasonOf (errno));

    if (! S_ISREG (info.st_mode))
        return juce::Result::fail (path + " is not a regular file");

    // st_size is signed, so a negative size is refused before the unsigned comparison.
    if (info.st_size < 0 || (juce::uint64) info.st_size > (juce::uint64) maxBytes)
        return juce::Result::fail (path + " is larger than " + juce::String ((juce::int64) maxBytes) + " bytes");

    // The size may change while it is read: the bound holds whatever the file grows to.
    char buffer[16384];

    for (;;)
    {
        const auto numRead = ::read (in.fd, buffer, sizeof (buffer));

        if (numRead < 0)
        {
            if (errno == EINTR)
                continue;
            // errno is read here, before any further call can overwrite it.
            const auto reason = reasonOf (errno);
            bytes.reset();
            return juce::Result::fail (path + " could not be read: " + reason);
        }

        if (numRead == 0)
            return juce::Result::ok();

        // The cap is checked on every chunk. With maxBytes 20000, a file that grew to 30000 fails
        // on the second read (16384 + 13616 > 20000).
        if (bytes.getSize() + (size_t) numRead > maxBytes)
        {
            bytes.reset();
            return juce::Result::fail (path + " is larger than " + juce::String ((juce::int64) maxBytes) + " bytes");
        }

        bytes.append (buffer, (size_t) numRead);
    }
}

juce::Result KySafeFile::writeNewFile (const juce::File& folder, const juce::String& prefix,
                                       const juce::MemoryBlock& bytes, juce::File& created)
{
    created = juce::File();
    std::random_device source;
    int error = 0;

    for (int attempt = 0; attempt < 16; ++attempt)
    {
        // Two draws from the random device make a 64-bit value, written in hex after the prefix.
        const auto random = (static_cast<juce::uint64> (source()) << 32) ^ source();
        const auto file = folder.getChildFile (prefix + juce::String::toHexString ((juce::int64) random));
        const auto path = file.getFullPathName();

        Descriptor out (::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));

        if (out.fd < 0)
        {
            error = errno;
            // Only a name clash tries another name; any other error ends at once.
            if (error == EEXIST)
                continue;
            return juce::Result::fail ("Could not create " + path + ": " + reasonOf (error));
        }

        error = 0;

        auto* data = static_cast<const char*> (bytes.getData());
        size_t written = 0;

        while (written < bytes.getSize())
        {
            const auto n = ::write (out.fd, data + written, bytes.getSize() - written);

            if (n < 0 && errno == EINTR)
                continue;

            // A write of zero bytes would loop forever, so it is treated as EIO.
            if (n <= 0)
            {
                error = n < 0 ? errno : EIO;
                break;
            }

            written += (size_t) n;
        }

        // fsync runs only after every byte is written, so the data is on disk before success is
        // reported.
        if (written == bytes.getSize() && ::fsync (out.fd) != 0)
            error = errno;

        if (written != bytes.getSize() || error != 0)
        {
            ::unlink (path.toRawUTF8());
            return juce::Result::fail ("Could not write " + path + ": " + reasonOf (error));
        }

        created = file;
        return juce::Result::ok();
    }

    // Reached only when all 16 names existed, so error still holds EEXIST.
    return juce::Result::fail ("Could not create a new file in " + folder.getFullPathName() + ": " + reasonOf (error));
}
