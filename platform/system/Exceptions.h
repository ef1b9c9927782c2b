// The exceptions the platform throws. The program's catch-all handlers catch
// them all (see Guard.h); nothing is thrown by pointer.
#pragma once

#include <stdexcept>
#include <string>

class CException : public std::runtime_error {
 public:
  explicit CException(const std::string& what) : std::runtime_error(what) {}
};

// An index outside an array or string.
class CIndexException : public CException {
 public:
  explicit CIndexException(const std::string& what) : CException(what) {}
};

class CMemoryException : public CException {
 public:
  CMemoryException() : CException("out of memory") {}
};

class CFileException : public CException {
 public:
  enum Cause { none, genericException, fileNotFound, badPath, accessDenied, diskFull, endOfFile };
  CFileException(Cause cause, int osError, const std::string& path)
      : CException("file error on " + path), m_cause(cause), m_lOsError(osError), m_strFileName(path) {}
  Cause m_cause;
  int m_lOsError;
  std::string m_strFileName;
};

class CArchiveException : public CException {
 public:
  enum Cause { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(Cause cause) : CException(CauseText(cause)), m_cause(cause) {}
  Cause m_cause;

 private:
  static const char* CauseText(Cause cause);
};
