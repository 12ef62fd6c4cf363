#include "io/pdf_join.h"

// qpdf's own smart pointer is not used here: std::shared_ptr only.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace pdf {

QByteArray Joined(const std::vector<QByteArray> &parts)
{
    if (parts.size() == 1)
        return parts.front();
    if (parts.empty())
        return QByteArray();
    try {
        // Each part is read where it is, not copied; the pages added keep
        // their objects in the part's reading until written.
        std::vector<std::unique_ptr<QPDF>> files;
        for (const QByteArray &part : parts) {
            files.push_back(std::make_unique<QPDF>());
            files.back()->setSuppressWarnings(true);
            files.back()->processMemoryFile("part", part.constData(), size_t(part.size()));
        }
        QPDFPageDocumentHelper pages(*files.front());
        for (size_t i = 1; i < files.size(); ++i) {
            for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(*files[i]).getAllPages())
                pages.addPage(page, false);
        }
        QPDFWriter writer(*files.front());
        writer.setOutputMemory();
        writer.setStreamDataMode(qpdf_s_preserve);
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(out->getBuffer()), qsizetype(out->getSize()));
    } catch (const std::exception &) {
        return QByteArray();
    }
}

} // namespace pdf
