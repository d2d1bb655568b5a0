#include "classlib/Carbon/Graphics/CImage.h"

#include "classlib/Files/CFileUtilities.h"

#include <tiffio.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>

bool CImage::CreateFromPixels(uint32_t width, uint32_t height, const uint8_t* source, uint32_t rowBytes)
{
  mWidth = mHeight = 0;
  mPixels.clear();
  if (width == 0 || height == 0 || width > 32768 || height > 32768)
    return false;
  if (source && rowBytes < width * 4)
    return false;
  mPixels.assign(size_t(width) * height * 4, 0xFF);
  if (source)
    for (uint32_t y = 0; y < height; ++y)
      std::memcpy(&mPixels[size_t(y) * width * 4], source + size_t(y) * rowBytes, size_t(width) * 4);
  mWidth = width;
  mHeight = height;
  return true;
}

CString CImage::CleanScreenshotName(const CString& name)
{
  std::string text = name.GetStdString(kCFStringEncodingUTF8);
  std::string out;
  for (const char c : text)
  {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      continue;
    out.push_back(c);
  }
  for (size_t at; (at = out.find("..")) != std::string::npos;)
    out.erase(at, 2);
  // A leading dot would hide the file.
  while (!out.empty() && (out.front() == '.' || out.front() == ' '))
    out.erase(out.begin());
  return CString(out.c_str(), -1, kCFStringEncodingUTF8);
}

namespace {

void SetText(TIFF* tiff, ttag_t tag, const CString& text)
{
  if (text.IsNotEmpty())
    TIFFSetField(tiff, tag, text.GetStdString(kCFStringEncodingUTF8).c_str());
}

// Writes the whole image to an open descriptor; false on any failure.
bool WriteTiff(int fd, const char* path, uint32_t width, uint32_t height, const uint8_t* pixels,
               const CString& documentName, const CString& description, const CString& rights,
               const CString& software)
{
  TIFF* tiff = TIFFFdOpen(fd, path, "w");
  if (!tiff)
  {
    ::close(fd);
    return false;
  }
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  const uint16_t extra[] = {EXTRASAMPLE_ASSOCALPHA};
  TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, width * 4));
  SetText(tiff, TIFFTAG_DOCUMENTNAME, documentName);
  SetText(tiff, TIFFTAG_IMAGEDESCRIPTION, description);
  SetText(tiff, TIFFTAG_COPYRIGHT, rights);
  SetText(tiff, TIFFTAG_SOFTWARE, software);
  char date[32];
  const time_t now = std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  std::snprintf(date, sizeof date, "%04u:%02u:%02u %02u:%02u:%02u", unsigned(local.tm_year + 1900),
                unsigned(local.tm_mon + 1), unsigned(local.tm_mday), unsigned(local.tm_hour), unsigned(local.tm_min),
                unsigned(local.tm_sec));
  TIFFSetField(tiff, TIFFTAG_DATETIME, date);
  bool ok = true;
  std::vector<uint8_t> row(size_t(width) * 4);
  for (uint32_t y = 0; y < height && ok; ++y)
  {
    std::memcpy(row.data(), pixels + size_t(y) * width * 4, row.size());
    ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
  }
  ok = ok && TIFFWriteDirectory(tiff) == 1;
  // TIFFClose closes the descriptor too.
  TIFFClose(tiff);
  return ok;
}

}  // namespace

CFile CImage::SaveScreenshot(const CString& name, const CString& documentName, const CString& description,
                             const CString& rights, const CString& software) const
{
  if (mPixels.empty())
    return CFile();
  const CFile desktop = CFileUtilities::GetDesktopFolder(-32768);
  if (!desktop.DirectoryExists())
    return CFile();
  CString base = CleanScreenshotName(name);
  if (base.IsEmpty())
    base = CString("Picture");
  // Another writer may take a free name between the look and the create: the create is
  // exclusive, so try the next name then.
  for (int attempt = 0; attempt < 16; ++attempt)
  {
    const CFile file = CFileUtilities::GenerateUniqueName(desktop, base + CString(".tif"), true, true);
    const std::string path = file.GetPOSIXPath();
    if (path.empty())
      return CFile();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
    {
      if (errno == EEXIST)
        continue;
      return CFile();
    }
    if (WriteTiff(fd, path.c_str(), mWidth, mHeight, mPixels.data(), documentName, description, rights, software))
      return file;
    ::unlink(path.c_str());
    return CFile();
  }
  return CFile();
}
