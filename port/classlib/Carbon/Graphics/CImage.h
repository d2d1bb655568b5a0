#pragma once
// A picture of 32-bit pixels (red, green, blue, alpha bytes per pixel, rows top first), and
// the screenshots saved from it: a TIFF file on the Desktop, LZW-compressed, carrying the
// document name, description, rights, software and date tags.
#include "classlib/Files/CFile.h"
#include "classlib/Text/CString.h"

#include <cstdint>
#include <vector>

class CImage {
 public:
  CImage() = default;
  virtual ~CImage() = default;

  // Copies width x height pixels of rowBytes each from source (null: white, opaque).
  bool CreateFromPixels(uint32_t width, uint32_t height, const uint8_t* source, uint32_t rowBytes);
  uint32_t GetWidth() const { return mWidth; }
  uint32_t GetHeight() const { return mHeight; }
  const uint8_t* GetPixels() const { return mPixels.data(); }

  // Writes "<name> <n>.tif" on the Desktop, n the first number free; the name loses path
  // separators and "..", and an empty name is "Picture". Answers the file written, an
  // unspecified file when nothing was (no pixels, no Desktop, a failed write).
  CFile SaveScreenshot(const CString& name, const CString& documentName, const CString& description,
                       const CString& rights, const CString& software) const;
  // The name a screenshot base may have: separators, control characters and ".." removed.
  static CString CleanScreenshotName(const CString& name);

 private:
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  std::vector<uint8_t> mPixels;
};
