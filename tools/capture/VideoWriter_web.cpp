// VideoWriter in a browser page: there is no ffmpeg to run, so no video is made; the page's
// capture interface asks for frames and the trace only. Every call says so or does nothing.
#include "VideoWriter.h"

namespace {

const char* const noVideo = "a browser page cannot run ffmpeg: no video is made here (ask for frames instead)";

}  // namespace

VideoWriter::~VideoWriter() = default;

bool VideoWriter::NamesProgramPath(const std::string& program)
{
    return program.find('/') != std::string::npos;
}

bool VideoWriter::KnowsContainer(const std::string&, std::string& error)
{
    error = noVideo;
    return false;
}

bool VideoWriter::Open(const std::string&, const VideoSettings&, std::string& error)
{
    error = noVideo;
    return false;
}

uint8_t* VideoWriter::FrameBuffer()
{
    return nullptr;
}

bool VideoWriter::SubmitFrame(std::string& error)
{
    error = noVideo;
    return false;
}

bool VideoWriter::Finish(double, std::string& error)
{
    error = noVideo;
    return false;
}

std::string VideoWriter::Abandon(bool)
{
    return "no video was made";
}
