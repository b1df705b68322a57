// Skin windows: reading the calendar node of a skin.xml window into a month calendar item.
#pragma once

#include <memory>

class CItemCalendar;
class CSkinXMLBuilder;
class CWindowContainer;
class wxXmlNode;

/// A new calendar from the node: the position attributes, "layout", "coords" (padded
/// with 0 to 62 values), "showmonth", "keeptodayinplace", "postshowcount", "preshowcount", then the
/// day-layer groups and categories of its sub-nodes in document order. Always made.
std::unique_ptr<CItemCalendar> ReadCalendarNode(CSkinXMLBuilder& reader, CWindowContainer* window,
                                                const wxXmlNode* node);
