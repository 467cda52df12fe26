#include "render/image/SvgWork.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr double Pi = 3.14159265358979323846;
// The rasteriser's flatness tolerance, in pixels.
constexpr double Tolerance = 0.25;

using Text = std::string_view;

// White space as the rasteriser's reader takes it.
bool isXmlSpace(char c) { return c && strchr(" \t\n\v\f\r", c); }
bool isSpace(char c) { return isXmlSpace(c) || c == ','; }

// A number as the SVG grammar writes it ("-1.5e3", ".5.5" is two); false when none comes.
bool nextNumber(Text &t, double &value)
{
	size_t i = 0;
	while (i < t.size() && isSpace(t[i]))
		++i;
	const size_t begin = i;
	if (i < t.size() && (t[i] == '-' || t[i] == '+'))
		++i;
	bool digits = false;
	while (i < t.size() && isdigit(uint8_t(t[i])))
		++i, digits = true;
	if (i < t.size() && t[i] == '.')
		for (++i; i < t.size() && isdigit(uint8_t(t[i])); ++i)
			digits = true;
	if (!digits)
		return false;
	if (i < t.size() && (t[i] == 'e' || t[i] == 'E'))
	{
		size_t j = i + 1;
		if (j < t.size() && (t[j] == '-' || t[j] == '+'))
			++j;
		if (j < t.size() && isdigit(uint8_t(t[j])))
		{
			while (j < t.size() && isdigit(uint8_t(t[j])))
				++j;
			i = j;
		}
	}
	value = strtod(std::string(t.substr(begin, i - begin)).c_str(), nullptr);
	if (!std::isfinite(value))
		value = 1e300;
	t.remove_prefix(i);
	return true;
}

Text trim(Text t)
{
	while (!t.empty() && isXmlSpace(t.front()))
		t.remove_prefix(1);
	while (!t.empty() && isXmlSpace(t.back()))
		t.remove_suffix(1);
	return t;
}

// A length with its unit, in pixels; `percent` is what 100% is.
double length(Text t, double percent, double fallback)
{
	double v;
	if (!nextNumber(t, v))
		return fallback;
	while (!t.empty() && t.front() == ' ')
		t.remove_prefix(1);
	const struct
	{
		const char *unit;
		double pixels;
	} units[] = {{"px", 1},  {"pt", 4.0 / 3}, {"pc", 16}, {"mm", 96 / 25.4},   {"cm", 96 / 2.54},
	             {"in", 96}, {"em", 16},      {"ex", 8},  {"%", percent / 100}};
	for (const auto &u : units)
		if (t.substr(0, strlen(u.unit)) == u.unit)
			return std::fabs(v * u.pixels);
	return std::fabs(v);
}

// A tag's attributes as the rasteriser reads them.
struct Element
{
	Text name;
	bool closing = false, selfClosing = false;
	std::vector<std::pair<Text, Text>> attributes;

	// Every value of the attribute `key`, and of the same property in a style attribute: the
	// reader applies them in their order, the reckoning takes the costliest.
	std::vector<Text> values(Text key) const
	{
		std::vector<Text> found;
		for (const auto &[k, v] : attributes)
		{
			if (k == key)
				found.push_back(v);
			if (k != "style")
				continue;
			for (Text rest = v; !rest.empty();)
			{
				const size_t end = std::min(rest.find(';'), rest.size());
				Text item = rest.substr(0, end);
				rest.remove_prefix(std::min(end + 1, rest.size()));
				const size_t colon = item.find(':');
				if (colon == Text::npos)
					continue;
				if (trim(item.substr(0, colon)) == key)
					found.push_back(trim(item.substr(colon + 1)));
			}
		}
		return found;
	}
	std::optional<Text> get(Text key) const
	{
		const auto all = values(key);
		return all.empty() ? std::nullopt : std::optional<Text>(all.back());
	}
	double number(Text key, double percent, double fallback = 0) const
	{
		const auto v = get(key);
		return v ? length(*v, percent, fallback) : fallback;
	}
};

// The largest stretch of a transform list: the product of each matrix's Frobenius norm, which is
// at least its largest singular value.
double stretch(Text t)
{
	double total = 1;
	for (;;)
	{
		const size_t open = t.find('('), close = t.find(')');
		if (open == Text::npos || close == Text::npos || close < open)
			return total;
		Text name = t.substr(0, open), args = t.substr(open + 1, close - open - 1);
		while (!name.empty() && (isSpace(name.front())))
			name.remove_prefix(1);
		while (!name.empty() && isSpace(name.back()))
			name.remove_suffix(1);
		std::vector<double> v;
		for (double x; nextNumber(args, x);)
			v.push_back(x);
		const size_t given = v.size();
		v.resize(std::max<size_t>(given, 6), 0);
		double norm = 1;
		if (name == "matrix")
			norm = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
		else if (name == "scale") // one factor scales both ways
			norm = std::max(std::fabs(v[0]), std::fabs(given > 1 ? v[1] : v[0]));
		else if (name == "skewX" || name == "skewY")
			norm = std::sqrt(2 + std::pow(std::tan(v[0] * Pi / 180), 2));
		total *= std::isfinite(norm) ? norm : 1e300;
		t.remove_prefix(close + 1);
	}
}

// What the elements above a shape hand down to it.
struct Inherited
{
	double stretch = 1;
	bool stroked = false;
	bool roundJoins = false, roundCaps = false; // else mitres or bevels, and butt or square ends
	double strokeWidth = 1;
	double dashLength = 0; // one period of the dash pattern; 0 for none
};

// The outline of a shape in its own units.
struct Outline
{
	double segments = 0; // straight segments, curves flattened
	double length = 0;   // at least the length of every flattened segment together
	double subpaths = 0;
	double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;

	void point(double x, double y)
	{
		minX = std::min(minX, x), maxX = std::max(maxX, x);
		minY = std::min(minY, y), maxY = std::max(maxY, y);
	}
	// A straight segment; a curve whose control polygon is `polygon` long, in `pieces` cubics.
	void line(double d) { segments += 1, length += d; }
	void curve(double polygon, double scale, double pieces = 1)
	{
		const double each = polygon / pieces * scale;
		segments += pieces * std::min(1024.0, 1 + std::ceil(std::sqrt(each / Tolerance)));
		length += polygon;
	}
	double size() const { return minX > maxX ? 0 : std::hypot(maxX - minX, maxY - minY); }
};

double distance(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

// The next item of path data as the rasteriser reads it: a number, or any other character as a
// command; an arc's flags are one digit each.
bool nextItem(Text &d, bool flag, bool &isNumber, double &value, char &command)
{
	while (!d.empty() && isSpace(d.front()))
		d.remove_prefix(1);
	if (d.empty())
		return false;
	const char c = d.front();
	isNumber = c == '-' || c == '+' || c == '.' || isdigit(uint8_t(c));
	if (flag && (c == '0' || c == '1'))
	{
		value = c - '0';
		d.remove_prefix(1);
	}
	else if (isNumber && !nextNumber(d, value))
	{
		value = 0; // a sign or point alone reads as zero
		d.remove_prefix(1);
	}
	else if (!isNumber)
	{
		command = c;
		d.remove_prefix(1);
	}
	return true;
}

int argumentsOf(char command)
{
	switch (toupper(uint8_t(command)))
	{
	case 'M':
	case 'L':
	case 'T': return 2;
	case 'H':
	case 'V': return 1;
	case 'C': return 6;
	case 'S':
	case 'Q': return 4;
	case 'A': return 7;
	case 'Z': return 0;
	default: return -1;
	}
}

// Follows the rasteriser's reading: a command stays until the next one, numbers after an unknown
// command are dropped, and arguments left over from a command cut short go to the next.
void pathOutline(Text d, double scale, Outline &o)
{
	double x = 0, y = 0, startX = 0, startY = 0, v[10] = {};
	char command = 0, item = 0;
	int wanted = 0, given = 0;
	bool isNumber;
	double value;
	while (nextItem(d, (command == 'A' || command == 'a') && (given == 3 || given == 4), isNumber, value, item))
	{
		if (!isNumber || !command)
		{
			command = isNumber ? 0 : item;
			if (command == 'M' || command == 'm' || command == 'Z' || command == 'z')
				given = 0;
			if (command == 'Z' || command == 'z')
			{
				o.line(distance(x, y, startX, startY));
				x = startX, y = startY;
				o.subpaths += 1;
			}
			wanted = argumentsOf(command);
			if (wanted < 0)
				command = 0, wanted = 0;
			continue;
		}
		if (given < 10)
			v[given++] = value;
		if (given < wanted)
			continue;
		given = 0;
		const bool relative = islower(uint8_t(command));
		const double ox = relative ? x : 0, oy = relative ? y : 0;
		double nx = x, ny = y;
		switch (toupper(uint8_t(command)))
		{
		case 'M':
			nx = ox + v[0], ny = oy + v[1];
			startX = nx, startY = ny;
			o.subpaths += 1;
			command = relative ? 'l' : 'L';
			break;
		case 'L':
		case 'T':
			nx = ox + v[0], ny = oy + v[1];
			if (toupper(uint8_t(command)) == 'L')
				o.line(distance(x, y, nx, ny));
			else
				o.curve(2 * distance(x, y, nx, ny), scale);
			break;
		case 'H':
			nx = ox + v[0];
			o.line(distance(x, y, nx, ny));
			break;
		case 'V':
			ny = oy + v[0];
			o.line(distance(x, y, nx, ny));
			break;
		case 'C':
			nx = ox + v[4], ny = oy + v[5];
			o.curve(distance(x, y, ox + v[0], oy + v[1]) + distance(ox + v[0], oy + v[1], ox + v[2], oy + v[3]) +
			            distance(ox + v[2], oy + v[3], nx, ny),
			        scale);
			o.point(ox + v[0], oy + v[1]), o.point(ox + v[2], oy + v[3]);
			break;
		case 'S':
		case 'Q':
			nx = ox + v[2], ny = oy + v[3];
			// The reflected control point is at most as far again as the last one.
			o.curve(3 * (distance(x, y, ox + v[0], oy + v[1]) + distance(ox + v[0], oy + v[1], nx, ny)), scale);
			o.point(ox + v[0], oy + v[1]);
			break;
		case 'A': {
			nx = ox + v[5], ny = oy + v[6];
			const double radius = std::max(std::fabs(v[0]), std::fabs(v[1])) + distance(x, y, nx, ny);
			o.curve(2 * Pi * radius * 1.5, scale, 4);
			o.point(x - radius, y - radius), o.point(x + radius, y + radius);
			break;
		}
		}
		x = nx, y = ny;
		o.point(x, y);
	}
}

// The outline of a shape element; false for any other element.
bool shapeOutline(const Element &e, double scale, double canvas, Outline &o)
{
	const auto n = [&](const char *key) { return e.number(key, canvas); };
	if (e.name == "path")
	{
		if (const auto d = e.get("d"))
			pathOutline(*d, scale, o);
		return true;
	}
	if (e.name == "rect" || e.name == "circle" || e.name == "ellipse")
	{
		const double r = n("r"), w = e.name == "rect" ? n("width") : 2 * std::max(r, n("rx"));
		const double h = e.name == "rect" ? n("height") : 2 * std::max(r, n("ry"));
		for (int i = 0; i < 4; ++i)
			o.line(w + h);
		o.curve(4 * (w + h), scale, 4);
		o.subpaths = 1;
		o.point(0, 0), o.point(w, h);
		return true;
	}
	if (e.name == "line")
	{
		o.line(distance(n("x1"), n("y1"), n("x2"), n("y2")));
		o.point(n("x1"), n("y1")), o.point(n("x2"), n("y2"));
		o.subpaths = 1;
		return true;
	}
	if (e.name == "polyline" || e.name == "polygon")
	{
		Text points = e.get("points").value_or(Text());
		double x, y, lastX = 0, lastY = 0;
		for (bool first = true; nextNumber(points, x) && nextNumber(points, y); first = false)
		{
			if (!first)
				o.line(distance(lastX, lastY, x, y));
			o.point(x, y);
			lastX = x, lastY = y;
		}
		o.line(o.size());
		o.subpaths = 1;
		return true;
	}
	return false;
}

// The edges of a join or cap of a stroke `width` pixels wide: a rounded one is made of segments
// of the tolerance, the others of two at most.
double joinEdges(bool round, double width) { return round ? 2 + 1.2 * std::sqrt(width / 2 / Tolerance) : 2; }

void addShape(SvgWork &work, const Outline &o, const Inherited &in, double rows)
{
	const double s = in.stretch, width = in.strokeWidth * s;
	const double height = std::min(rows, (o.size() + in.strokeWidth) * s + 2);
	work.shapes += 1;
	work.rows += rows;
	// An edge crosses the rows of its rise and one more; all of them cross at most the shape's.
	const auto crossed = [&](double edges, double rise) { return std::min(edges * height, rise + edges); };
	double edges = o.segments, edgeRows = crossed(o.segments, o.length * s);
	if (in.stroked)
	{
		// Both sides of every segment, the joins between them, and the ends of each subpath or,
		// dashed, of each dash.
		const double joins = joinEdges(in.roundJoins, width), caps = joinEdges(in.roundCaps, width);
		const double dashes = in.dashLength > 0 ? 4 * o.length / in.dashLength + o.subpaths : 0;
		const double outline = o.segments * (2 + joins) + (dashes > 0 ? dashes : o.subpaths) * 2 * (1 + caps);
		work.dashes += dashes;
		edges += outline;
		edgeRows += crossed(outline, 2 * o.length * s + outline * std::min(height, width + 1));
	}
	work.edges += edges;
	work.edgeRows += edgeRows;
}

// What 100% of a dash is. Of a view box, at least its smaller side; without one, the rasteriser
// may take a percentage as nothing or as of the canvas.
struct DashPercent
{
	double least = 1e-6;
	bool mayBeNothing = true;
};

// One item of a dash pattern: its leading number, whatever follows, as a percentage or not. The
// other units are at least a user unit.
void dashItem(Text item, double &plain, double &percent)
{
	double v = 0;
	if (!nextNumber(item, v))
		return;
	if (!item.empty() && item.front() == '%')
		percent += std::fabs(v) / 100;
	else
		plain += std::fabs(v);
}

// The period of a dash pattern in user units (a pattern of an odd count repeats twice); 0 for none.
// The rasteriser cuts the list at white space and commas, keeps the first eight items, and reads
// an item as one number whatever follows it ("1H9e6" is one dash of 1); of an item longer than
// its reader's 63 characters, the shorter of both readings counts.
double dashPeriod(Text t, DashPercent base)
{
	constexpr int MostDashes = 8;
	constexpr size_t LongestItem = 63;
	double plain = 0, percent = 0;
	int count = 0;
	while (!t.empty() && (isSpace(t.front())))
		t.remove_prefix(1);
	if (t.substr(0, 4) == "none")
		return 0;
	for (; count < MostDashes; ++count)
	{
		while (!t.empty() && isSpace(t.front()))
			t.remove_prefix(1);
		size_t end = 0;
		while (end < t.size() && !isSpace(t[end]))
			++end;
		if (end == 0)
			break;
		const Text item = t.substr(0, end);
		t.remove_prefix(end);
		double whole[2] = {}, cut[2] = {};
		dashItem(item, whole[0], whole[1]);
		dashItem(item.substr(0, LongestItem), cut[0], cut[1]);
		plain += std::min(whole[0], cut[0]);
		percent += std::min(whole[1], cut[1]);
	}
	// Percentages taken as nothing leave the shortest period, unless that is no dashes at all.
	const double total = base.mayBeNothing && plain > 0 ? plain : plain + percent * base.least;
	return count % 2 ? 2 * total : total;
}

// The next tag from `t` on, as the rasteriser's reader cuts them: from a '<' to the next '>',
// whatever quotes lie between; comments, declarations and instructions give no element. False at
// the end.
bool nextTag(Text &t, Element &e)
{
	for (;;)
	{
		const size_t open = t.find('<');
		if (open == Text::npos)
			return false;
		const size_t close = t.find('>', open);
		Text tag = t.substr(open + 1, close == Text::npos ? Text::npos : close - open - 1);
		t.remove_prefix(close == Text::npos ? t.size() : close + 1);
		tag = trim(tag);
		e.closing = !tag.empty() && tag.front() == '/';
		if (e.closing)
			tag.remove_prefix(1);
		if (tag.empty() || tag.front() == '?' || tag.front() == '!')
			continue;
		size_t i = 0;
		while (i < tag.size() && !isXmlSpace(tag[i]))
			++i;
		e.name = tag.substr(0, i);
		e.attributes.clear();
		e.selfClosing = false;
		while (!e.closing)
		{
			while (i < tag.size() && isXmlSpace(tag[i]))
				++i;
			if (i >= tag.size())
				break;
			if (tag[i] == '/')
			{
				e.selfClosing = true;
				break;
			}
			const size_t nameStart = i;
			while (i < tag.size() && !isXmlSpace(tag[i]) && tag[i] != '=')
				++i;
			const Text key = tag.substr(nameStart, i - nameStart);
			while (i < tag.size() && tag[i] != '"' && tag[i] != '\'')
				++i;
			if (i >= tag.size())
				break;
			const size_t end = tag.find(tag[i], i + 1);
			const size_t stop = end == Text::npos ? tag.size() : end;
			e.attributes.emplace_back(key, tag.substr(i + 1, stop - i - 1));
			i = std::min(tag.size(), stop + 1);
		}
		// A tag name ending in '/' is the reader's too: "<path/>" is no path.
		e.selfClosing = e.selfClosing || (!e.name.empty() && e.name.back() == '/');
		return true;
	}
}

// What a style sheet could give every shape: its dashes, widths and rounded ends, wherever they
// are written in the text (the reckoning does not match selectors). A percentage in a dash pattern
// is of `dashPercent`.
Inherited styleSheet(Text text, DashPercent dashPercent)
{
	Inherited sheet;
	sheet.stroked = true;
	sheet.strokeWidth = 0;
	for (size_t at = text.find("stroke-"); at != Text::npos; at = text.find("stroke-", at + 1))
	{
		Text rest = text.substr(at);
		const size_t colon = rest.find_first_of(":=");
		if (colon == Text::npos || colon > 20)
			continue;
		const Text key = trim(rest.substr(0, colon));
		rest.remove_prefix(colon + 1);
		while (!rest.empty() && (isXmlSpace(rest.front()) || rest.front() == '"' || rest.front() == '\''))
			rest.remove_prefix(1);
		rest = rest.substr(0, std::min(rest.find_first_of(";}\"'<"), rest.size()));
		if (key == "stroke-dasharray")
		{
			const double period = dashPeriod(rest, dashPercent);
			if (period > 0 && (sheet.dashLength == 0 || period < sheet.dashLength))
				sheet.dashLength = period;
		}
		else if (key == "stroke-width")
			sheet.strokeWidth = std::max(sheet.strokeWidth, length(rest, 100, 1));
		else if (key == "stroke-linejoin" || key == "stroke-linecap")
			sheet.roundJoins = sheet.roundCaps = sheet.roundJoins || rest.find("round") != Text::npos;
	}
	return sheet;
}

// A shape's own attributes over what it inherits, each at its costliest reading.
void applyAttributes(const Element &e, double canvas, DashPercent dashPercent, Inherited &in)
{
	for (const Text t : e.values("transform"))
		in.stretch *= stretch(t);
	if (const auto strokes = e.values("stroke"); !strokes.empty())
		in.stroked = std::any_of(strokes.begin(), strokes.end(), [](Text v) { return trim(v) != "none"; });
	for (const Text join : e.values("stroke-linejoin"))
		in.roundJoins = in.roundJoins || join.find("round") != Text::npos;
	for (const Text cap : e.values("stroke-linecap"))
		in.roundCaps = in.roundCaps || cap.find("round") != Text::npos;
	if (const auto widths = e.values("stroke-width"); !widths.empty())
	{
		in.strokeWidth = 0;
		for (const Text w : widths)
			in.strokeWidth = std::max(in.strokeWidth, length(w, canvas, 1));
	}
	if (const auto dashes = e.values("stroke-dasharray"); !dashes.empty())
	{
		in.dashLength = 0;
		for (const Text d : dashes)
			if (const double period = dashPeriod(d, dashPercent);
			    period > 0 && (in.dashLength == 0 || period < in.dashLength))
				in.dashLength = period;
	}
}

void withSheet(Inherited &in, const Inherited &sheet)
{
	in.stroked = true;
	in.strokeWidth = std::max(in.strokeWidth, sheet.strokeWidth);
	if (sheet.dashLength > 0 && (in.dashLength == 0 || sheet.dashLength < in.dashLength))
		in.dashLength = sheet.dashLength;
	in.roundJoins = in.roundJoins || sheet.roundJoins;
	in.roundCaps = in.roundCaps || sheet.roundCaps;
}
} // namespace

SvgWork estimateSvgWork(std::string_view text, int maxSize)
{
	SvgWork work;
	// Groups hand their attributes down; nothing else does, and only a group's end tag ends them.
	std::vector<Inherited> stack{Inherited{}};
	double rows = maxSize, canvas = maxSize;
	DashPercent dashPercent;
	bool sized = false;
	const bool sheet = text.find("<style") != Text::npos;
	Inherited fromSheet = sheet ? styleSheet(text, dashPercent) : Inherited{};
	Element e;
	for (Text rest = text; nextTag(rest, e);)
	{
		if (e.closing)
		{
			if (e.name == "g" && stack.size() > 1)
				stack.pop_back();
			continue;
		}
		Inherited in = stack.back();
		work.svgElements += e.name == "svg";
		if (e.name == "svg" && !sized)
		{
			// The canvas: its height as given, else the view box's; the view box scales to it.
			sized = true;
			Text box = e.get("viewBox").value_or(Text());
			double v[4] = {0, 0, 0, 0};
			const bool hasBox = nextNumber(box, v[0]) && nextNumber(box, v[1]) && nextNumber(box, v[2]) &&
			                    nextNumber(box, v[3]) && v[2] > 0 && v[3] > 0;
			const auto height = e.get("height"), width = e.get("width");
			const bool relative = !height || height->find('%') != Text::npos;
			double h = relative ? (hasBox ? v[3] : maxSize) : length(*height, maxSize, maxSize);
			double w =
			    !width || width->find('%') != Text::npos ? (hasBox ? v[2] : maxSize) : length(*width, maxSize, maxSize);
			rows = std::clamp(std::ceil(h), 1.0, double(maxSize));
			canvas = std::max(rows, std::clamp(std::ceil(w), 1.0, double(maxSize)));
			dashPercent = {hasBox ? std::min(v[2], v[3]) : std::min(w, h), !hasBox};
			if (sheet)
				fromSheet = styleSheet(text, dashPercent);
			applyAttributes(e, canvas, dashPercent, stack.back());
			stack.back().stretch *= hasBox ? std::max(w / v[2], h / v[3]) : 1;
			continue;
		}
		applyAttributes(e, canvas, dashPercent, in);
		if (sheet)
			withSheet(in, fromSheet);
		Outline outline;
		if (shapeOutline(e, in.stretch, canvas, outline))
			addShape(work, outline, in, rows);
		else if (e.name == "g" && !e.selfClosing)
			stack.push_back(in);
	}
	return work;
}

std::optional<std::string> svgWorkRefusal(std::string_view text, int maxSize)
{
	const SvgWork work = estimateSvgWork(text, maxSize);
	if (work.svgElements > 1)
		return "SVG drawing of " + std::to_string(work.svgElements) + " <svg> elements: only one is drawn";
	if (work.units() <= SvgWorkLimit)
		return std::nullopt;
	char message[200];
	snprintf(message, sizeof message,
	         "SVG drawing of %lld shapes, %.0f edges and %.0f dashes: too much work to draw (%.3g of at most %.3g)",
	         (long long)work.shapes, work.edges, work.dashes, work.units(), SvgWorkLimit);
	return std::string(message);
}
