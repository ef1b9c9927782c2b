// The lookup worker's sources on a real machine: the CD reader, the file
// search on the disc's mount point, the MP3 reader and the ID3 tags.
#include <cstring>

#include "disc/CDReader.h"
#include "disc/DiscInfo.h"
#include "disc/FileFinder.h"
#include "disc/Mp3Info.h"
#include "disc/ReadCDWorker.h"
#include "platform/media/Id3Tags.h"

static_assert(kTOCSize == TOC_BUFFER_SIZE, "the lookup keeps the reader's table of contents");

namespace {

void ReadDrive(const CReadCDOptions& options, BYTE* toc, BOOL cdText, CReadCDDiscText& text) {
  // The worker's own reader; it builds the same drive list as the main
  // frame's, and the drive is found by its device path, so a drive plugged in
  // since the dialog listed the drives changes nothing.
  CCDReader reader;
  reader.Init();
  const int drive = options.m_strDrive.IsEmpty() ? options.m_nDriveIndex : reader.FindDrive(options.m_strDrive);
  std::memset(toc, 0, 4);
  CDiscInfo info;
  info.Reset();
  reader.ReadTOC(drive, toc, cdText, &info);
  text.m_strArtist = info.m_strAlbumArtist;
  text.m_strTitle = info.m_strAlbumTitle;
  text.m_arTracks.RemoveAll();
  for (const CTrackInfo& track : info.m_arTracks) text.m_arTracks.Add(track.m_strTitle);
  info.Reset();
}

void FindMp3Files(const CReadCDOptions& options, const std::atomic<bool>& stop, std::vector<CString>& files) {
  CString drive = options.m_strDrive;
  if (drive.IsEmpty()) {
    CCDReader reader;
    reader.Init();
    drive = reader.GetDriveLetter(options.m_nDriveIndex);
  }
  // A disc that is not mounted has no files to find.
  CString root = CCDReader::GetMountPoint(drive);
  if (root.IsEmpty()) return;
  CFileFinder finder;
  finder.m_bRecursive = TRUE;
  finder.SetStopFlag(&stop);
  finder.ClearFolders();
  finder.SetFolder(root, "");
  finder.ClearFiles();
  finder.FindFiles("*.mp3");
  for (const CFoundFile& file : finder.m_files) files.push_back(file.m_strPath);
  finder.ClearFolders();
  finder.ClearFiles();
}

CString Mp3Length(const CString& path) {
  CMP3Info info;
  return info.GetLength(path);
}

void Mp3Tags(const CString& path, CString& artist, CString& title, BOOL& hasTitle) {
  CId3Tag tag;
  tag.Clear();
  hasTitle = FALSE;
  if (!tag.Link(path)) return;
  if (!tag.GetText(CId3Tag::frameLeadArtist, artist)) artist.Empty();
  hasTitle = tag.GetText(CId3Tag::frameTitle, title);
  if (!hasTitle) title.Empty();
}

}  // namespace

CReadCDSources DefaultReadCDSources() {
  CReadCDSources sources;
  sources.readTOC = ReadDrive;
  sources.cddbQuery = [](const BYTE* toc) { return CCDReader::GetCddbQuery(toc); };
  sources.findMp3Files = FindMp3Files;
  sources.mp3Length = Mp3Length;
  sources.mp3Tags = Mp3Tags;
  return sources;
}
