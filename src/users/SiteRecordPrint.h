#pragma once
// The printout of the site record: a ruled sheet of the customer site's and the service centre's
// details (passwords never printed), layout DataReport1.
#include <QString>
#include <QStringList>
#include <memory>

namespace Platform {
class Report;
}

// Joins parts into one value: an empty part adds nothing; a part that holds text adds its
// separator (the first part has none) and its text, so earlier empty parts still leave their
// separators out while later ones keep theirs (",0911" when only the first mobile is set).
// `parts` alternates text and separator: {part0, sep1, part1, sep2, part2, ...}.
QString Compose_Parts(const QStringList& parts);

// The site record's report, ready to show; nullptr when there is no site record or it cannot be
// read (nothing is printed then and nothing is said).
std::shared_ptr<Platform::Report> Make_Site_Record_Report();
