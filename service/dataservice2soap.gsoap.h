// The data service's SOAP contract, written once: soapcpp2 turns it into the
// message classes and serialisers that DataService2SoapProxy speaks through,
// and into the server skeleton of the local data service. Nothing generated
// from it is kept in the source tree.
//
// Element names, their order, their types and their optionality are the wire
// form: a text, base64 or structured member is a pointer and is left out when
// null; a number is held by value and always sent. Names keep the service's own
// spelling (CoordindateSystemID, GetNumberOfProjects beside GetNumberof...).
// An underscore in an element name is written _USCORE here (ND_Option).
//
// The namespace below is the one the service is built with; the client reads
// the namespace it uses from its settings, whose default is this same text.

//gsoap ns1 service name: DataService2Soap
//gsoap ns1 service type: DataService2Soap
//gsoap ns1 service namespace: http://www.quillmere.example/QMServer
//gsoap ns1 service style: document
//gsoap ns1 service encoding: literal
//gsoap ns1 service protocol: SOAP1.2
//gsoap ns1 schema namespace: http://www.quillmere.example/QMServer
//gsoap ns1 schema elementForm: qualified
//gsoap ns1 schema attributeForm: unqualified

#import "stlvector.h"
#import "soap12.h"
// The service's address and every operation's SOAP action, written at build
// time from this file and the program's default endpoint.
#import "dataservice2soap.actions.h"

// Bytes with their count, sent as base64 without line breaks.
class xsd__base64Binary
{
public:
    // Raw bytes with no terminating zero, so their length comes from __size alone. soapcpp2
    // recognises a binary type by these two member names, the pointer directly followed by the
    // count; renaming or separating them would turn the class into an ordinary structure. In a
    // received message the buffer belongs to the soap context and goes away when that context is
    // cleaned up.
    unsigned char* __ptr;
    // Counts the bytes before encoding, not the characters sent. For 1000 bytes the encoder writes
    // 334 groups of four characters, 1336 in all. With a valid __ptr and a count of 0 the element
    // is present but empty, which differs from a null pointer to the whole object.
    int __size;
};

// Structured types of the service, declared before use.
class ns1__GZipDataBaseClass;
// A forward declaration lets a later member or vector point to a type whose body has not been read
// yet. A new structured type needs its line here as soon as something above its body refers to it.
class ns1__QuillGUIReleaseInfo;
class ns1__Project;
class ns1__ProjectUser;
class ns1__AnalyteGroup;
class ns1__TimePeriod;
class ns1__CoordinateSystem;
class ns1__referenceFile;
class ns1__Report;
class ns1__fileDetails;
class ns1__executionResult;
class ns1__WellPerforation;
class ns1__WellEfficiencyRecord;
class ns1__GWLByTimePeriodRecord;
class ns1__SampleResultForPiperDiagram;
class ns1__Station;
class ns1__FlowNetWork;
class ns1__GridDataRequestParameters;
class ns1__NDVIGridDataRequestParameters;
class ns1__DataMappingRecord;
class ns1__BaseMapRecord;
class ns1__AerialPhoto;
class ns1__Shapefile3;
class ns1__GeoTrackerSiteDetails;
class ns1__ClientComputer;
class ns1__identityData;
class ns1__DataManagerReleaseInfo;
class ns1__DataTypeRecord;
class ns1__FileTypeRecord;
class ns1__GeoTrackerUSTDetails;
class ns1__LUMapped;
class ns1__LUMappedWithSymbol;
class ns1__SimpleGWLRecord;
class ns1__SimpleGWQRecord;
class ns1__SimpleSWQRecord;
class ns1__UploadASCIIGridResult;
class ns1__UploadRectilinearGridResult;
class ns1__UploadSt4PrecipGridResult;
class ns1__FlowRecord;
class ns1__GeoTrackerGWLRecord;
class ns1__GeoTrackerGWQRecord;
class ns1__xTime;
// The list wrappers are named here as well, because a record may hold a list whose body stands
// much further down.
class ns1__ArrayOfString;
class ns1__ArrayOfProject;
class ns1__ArrayOfProjectUser;
class ns1__ArrayOfAnalyteGroup;
class ns1__ArrayOfTimePeriod;
class ns1__ArrayOfCoordinateSystem;
class ns1__ArrayOfReferenceFile;
class ns1__ArrayOfReport;
class ns1__ArrayOfWellPerforation;
class ns1__ArrayOfWellEfficiencyRecord;
class ns1__ArrayOfGWLByTimePeriodRecord;
class ns1__ArrayOfSampleResultForPiperDiagram;
class ns1__ArrayOfStation;
class ns1__ArrayOfFlowNetWork;
class ns1__ArrayOfDataMappingRecord;
class ns1__ArrayOfBaseMapRecord;
class ns1__ArrayOfAerialPhoto;
class ns1__ArrayOfShapefile3;
class ns1__ArrayOfClientComputer;
class ns1__ArrayOfLUMapped;
class ns1__ArrayOfDataTypeRecord;
class ns1__ArrayOfFileTypeRecord;
class ns1__ArrayOfSimpleGWLRecord;
class ns1__ArrayOfSimpleGWQRecord;
class ns1__ArrayOfSimpleSWQRecord;
// ns1__AerialPhoto holds a pointer to this list about four hundred lines before the list's own
// body, so this line cannot be dropped without moving the body up.
class ns1__ArrayOfInt;
class ns1__ArrayOfLong;

// Empty base of the types that the service may send with an xsi:type.
class ns1__GZipDataBaseClass
{
};

// Reply of GetLastQuillGUIReleaseInfo. Apart from its first element it has the same members in the
// same order as ns1__DataManagerReleaseInfo, but the two are separate schema types and cannot
// stand in for each other.
class ns1__QuillGUIReleaseInfo
{
public:
    int QuillGUIID 1;
    // The version is four separate numbers and has to be compared in the order Major, Minor,
    // Build, Revision. Compared as numbers, 1.10 comes after 1.9; joined into text and compared as
    // strings, it would come before.
    int MajorVersion 1;
    int MinorVersion 1;
    int Build 1;
    int Revision 1;
    char* SetupFile 0;
    // gSOAP maps time_t to xsd:dateTime and writes it in UTC, so the value 0 goes out as
    // 1970-01-01T00:00:00Z. It holds whole seconds, so a fraction of a second does not survive.
    time_t ReleaseDateTime 1;
    char* ReleaseMessage 0;
    char* UpgradeSetupFile 0;
};

// One entry of the GetProjects reply. Its ProjectID is the key that project-bound requests such as
// GetTimePeriods, getReports and getAerialPhotos2 take.
class ns1__Project
{
public:
    int ProjectID 1;
    char* Name 0;
    int nZoomSteps 1;
    // A flag held as int, so it travels as a number. Declaring it bool would change the schema
    // type, and gSOAP would then write the words true or false instead of 1 or 0.
    int isActive 1;
    int CoordinateSystemID 1;
    // The two minimums come first and the two maximums after them, unlike the longitude and
    // latitude boxes of the site requests, which pair minimum and maximum by axis. The schema does
    // not check that a minimum lies below its maximum.
    double xmin 1;
    double ymin 1;
    double xmax 1;
    double ymax 1;
};

// There is no number in this record, so an entry can arrive with its three texts all null. Test
// each pointer before using it.
class ns1__ProjectUser
{
public:
    char* FirstName 0;
    char* LastName 0;
    char* Email 0;
};

class ns1__AnalyteGroup
{
public:
    int AnalyteGroupID 1;
    char* Name 0;
    char* GUID 0;
    char* comments 0;
};

// StartDateTime and EndDateTime are plain doubles on the wire, not xsd:dateTime. The schema states
// neither their epoch nor their unit, and it does not check that the start comes before the end.
class ns1__TimePeriod
{
public:
    int TimePeriodID 1;
    char* Name 0;
    double StartDateTime 1;
    double EndDateTime 1;
};

class ns1__CoordinateSystem
{
public:
    // Ends in Id here but in ID in ns1__Project. XML names are case-sensitive, so making the two
    // alike would stop one of them from matching.
    int CoordinateSystemId 1;
    int ProjectionID 1;
    int DatumID 1;
    int ZoneNumber 1;
    // A float holds whole numbers exactly up to 2 to the 24th, 16777216. An offset of 10000000
    // therefore arrives unchanged, while a fraction on a number of that size would be rounded
    // away.
    float FalseEasting 1;
    float FalseNorthing 1;
    char* Description 0;
    int XYDatumID 1;
    int ZDatumID 1;
    int XYUnitID 1;
    int ZUnitID 1;
    float YShift 1;
    char* Projection 0;
    char* ProjectionZone 0;
    char* Hemisphere 0;
};

// One entry of the GetReferenceFiles4 reply. The type name starts with a small letter, and so does
// the element that wraps it in ns1__ArrayOfReferenceFile.
class ns1__referenceFile
{
public:
    int ReferenceFileID 1;
    int FileTypeID 1;
    int ProviderID 1;
    char* path 0;
    char* description 0;
    char* originalFilename 0;
    // Sizes are 64-bit, since a file of 3 GiB is 3221225472 bytes and an int ends at 2147483647.
    // Copying the value into an int would lose that range.
    LONG64 fileSize 1;
    LONG64 thumbnailSize 1;
    // Null when the reply carries no image, whatever thumbnailSize says, because the two are
    // independent elements. Check the pointer before reading its __size.
    xsd__base64Binary* imageContent 0;
};

// One entry of the getReports reply. DeleteReport takes a ReportID too, but as text, so the number
// has to be converted on the way.
class ns1__Report
{
public:
    int ReportID 1;
    char* GUID 0;
    char* ReportName 0;
    char* ReportPath 0;
    int ReportType 1;
    // The members beginning with Need are flags held as int. They are sent with each report, so a
    // reader can test them without first asking whether they are present.
    int NeedWells 1;
    int NeedStations 1;
    int NeedDatetime 1;
    int NeedAliasSourceID 1;
    int NeedWellReferenceType 1;
    int NeedAnalyteIDsGW 1;
    int NeedAnalyteIDsSW 1;
    char* comments 0;
    char* OrderByFields 0;
};

// One chunk of a file together with its place in the whole. uploadFileGZip sends it, while
// DownloadAerialChunk3 and createReportFile return it, so a changed member affects both
// directions. Deriving from the empty base adds no element; it makes the schema describe the type
// as an extension of that base.
class ns1__fileDetails : public ns1__GZipDataBaseClass
{
public:
    // The schema does not tie chunkSize, fileLength, totalChunks and the size of chunkContent
    // together. Whoever fills the record has to keep them consistent.
    int chunkSize 1;
    char* toPath 0;
    char* fromPath 0;
    // The length is 64-bit like the other file sizes here, while the chunk size and the two chunk
    // numbers are int. Arithmetic that mixes them should be done in 64 bits: chunk number 3000
    // times a chunk size of 1000000 is already 3000000000, past the end of an int.
    LONG64 fileLength 1;
    int totalChunks 1;
    int chunkNumber 1;
    xsd__base64Binary* chunkContent 0;
};

// Outcome shared by the Import operations and both ExecuteNonQuery3UTF operations. A call can
// succeed as a SOAP exchange and still report failure here, so the caller has to test the gSOAP
// return code first, then the pointer to this object, then its flag.
class ns1__executionResult
{
public:
    bool successful 1;
    // Stands before errorMessage here, whereas the three grid upload results put it last. The
    // order is part of the sequence in the schema, so the four types cannot be merged without
    // changing the wire form.
    int numberOfRowAffected 1;
    char* errorMessage 0;
};

// Entries of getWellPerforationFromIDs, which can ask for several wells at once. WellID is
// therefore repeated in each record, and together with IntervalNumber it tells the intervals
// apart.
class ns1__WellPerforation
{
public:
    int WellID 1;
    int IntervalNumber 1;
    double DepthTop 1;
    double DepthBottom 1;
    double OutsideDiameter 1;
    double InsideDiameter 1;
    char* CasingMaterial 0;
    char* Comments 0;
    double GravelDepthTop 1;
    double GravelDepthBottom 1;
    char* PerforationType 0;
};

class ns1__WellEfficiencyRecord
{
public:
    int WellID 1;
    int WellEfficiencyID 1;
    // The date of the test is a double, as are the other measurement times in these records.
    // Release dates and file dates use time_t instead, so the two kinds cannot be assigned to one
    // another without a conversion.
    double TestDate 1;
    // The measurements are floats, good for about seven significant digits. Being numbers they
    // cannot be left out, so the record has no separate way to say that one of them was not taken.
    float DischargePressure 1;
    float StaticLevel 1;
    float PumpingLevel 1;
    float FrictionLoss 1;
    float PumpingRate 1;
    float KWInput 1;
    float MotorEfficiency 1;
    float MotorHP 1;
    float PumpEfficiency 1;
    float TotalHead 1;
    float MotorLoad 1;
    float OverallEfficiency 1;
    // Text here and in ns1__FlowRecord, but an int in the GeoTracker records and in requests such
    // as Rollback. Passing it on to Rollback needs a conversion and a check for null.
    char* DataTrackingID 0;
    char* Comments 0;
    int IsDubious 1;
};

// Entries of GetGWLByTimePeriodRecords. GWLElevation is a double here, while StoreGWLByTimePeriod
// sends its elevation as a float, so a value read here and stored back can lose digits.
class ns1__GWLByTimePeriodRecord
{
public:
    int WellID 1;
    int TimePeriodID 1;
    double GWLElevation 1;
    double GWLDateTime 1;
};

// Returned for wells by GetSampleResultsForPiperDiagram2 and for stations by
// GetSWSampleResultsForPiperDiagram2. A change made for one of them reaches the other as well.
class ns1__SampleResultForPiperDiagram
{
public:
    int SampleID 1;
    int WellID 1;
    double SampleDateTime 1;
    // The results are doubles and always present. A reader cannot tell an unmeasured substance
    // from a missing element; it can go only by the value or by the Comments text.
    double CACO3 1;
    double SO4 1;
    double Cl 1;
    double Ca 1;
    double Mg 1;
    double Na 1;
    double K 1;
    double CO3 1;
    double HCO3 1;
    char* Comments 0;
};

class ns1__Station
{
public:
    int CoordindateSystemID 1;
    int SWStationID 1;
    int StationGroupID 1;
    int StationTypeID 1;
    double XCoord 1;
    double YCoord 1;
    double longitude 1;
    double latitude 1;
    // Declared double while the other ids in this record are int. The generated schema announces
    // xsd:double for it, so changing the member to int would change the contract.
    double XYMethodID 1;
    char* Name 0;
    int NumberOfPhotos 1;
    int NumberOfDocuments 1;
    int CountyID 1;
};

// The link names its target first and its source second. Both are plain ints, so code that fills
// them by position in the wrong order would compile and reverse the direction of flow.
class ns1__FlowNetWork
{
public:
    int ToSWStationID 1;
    int FromSWStationID 1;
};

// Shared by the rectilinear, ASCII, Nexrad Stage IV and CMIP grid requests. A member added for one
// grid kind would change the messages of the other three too.
class ns1__GridDataRequestParameters
{
public:
    // The time range is text here, so its format is a matter between caller and service; the
    // serialiser does not check it as it would a time_t. Null leaves the bound out of the message.
    char* startDateTime 0;
    char* endDateTime 0;
    int GridTypeID 1;
    double nodata 1;
    // The column pair comes before the row pair. These four bounds are sent even when useCellIndex
    // is true, because an int has no absent state.
    int col0 1;
    int col1 1;
    int row0 1;
    int row1 1;
    // Tells the service whether to use the cell list. The flag and cellindex are separate
    // elements, so setting one does not set the other: true with a null cellindex is still a
    // well-formed message.
    bool useCellIndex 1;
    xsd__base64Binary* cellindex 0;
    int Interval 1;
};

// Kept apart from ns1__GridDataRequestParameters because it selects by scene and has no time range
// or row and column bounds. GetNDVIGridDataGZip is the operation that takes it.
class ns1__NDVIGridDataRequestParameters
{
public:
    char* SceneID 0;
    int DataType 1;
    // The cells travel as raw bytes, so their layout and byte order are fixed outside the schema.
    // Both sides have to agree on them.
    xsd__base64Binary* cells 0;
};

// One site on the data map, with its values already reduced to an average, a minimum and a
// maximum. GetDataMap returns these records as typed elements.
class ns1__DataMappingRecord : public ns1__GZipDataBaseClass
{
public:
    int ID 1;
    double longitude 1;
    double latitude 1;
    double average 1;
    double minValue 1;
    double maxValue 1;
    char* SiteName 0;
    // The three statistics above are sent even for a site without values, so this count should be
    // looked at before they are trusted.
    int valueCount 1;
    int LengthUnitID 1;
    double minPerforation 1;
    double maxPerforation 1;
};

class ns1__BaseMapRecord
{
public:
    char* name 0;
    char* URL 0;
    char* comments 0;
    char* uid 0;
    // Two independent ints; the schema accepts a minimum above the maximum. A reader that loops
    // over the levels should allow for an empty range.
    int minZoomLevel 1;
    int maxZoomLevel 1;
    int DefaultOn 1;
    int Layer 1;
    int Opacity 1;
    int OSMTypeID 1;
    int CacheMap 1;
};

// Describes a tiled picture, not its pixels. The pixels are fetched with DownloadAerialChunk3,
// which takes a path, a resolution level and a tile number.
class ns1__AerialPhoto
{
public:
    int AerialPhotoId 1;
    int CoordinateSystemId 1;
    char* Name 0;
    char* Description 0;
    char* Path 0;
    int FileTypeId 1;
    char* Subfolder 0;
    char* Filename 0;
    char* UID 0;
    // The corners are floats with a 24-bit mantissa. Between 2097152 and 4194304 neighbouring
    // floats lie 0.25 apart, so a coordinate of 4123456.7 is carried as 4123456.75.
    float XLL 1;
    float YLL 1;
    float XUR 1;
    float YUR 1;
    int PixelX 1;
    int PixelY 1;
    int Layer 1;
    int DefaultOn 1;
    int xBlocks 1;
    int yBlocks 1;
    time_t FileDateTime 1;
    // The pointer has two states a reader must tell apart: null means that no list was sent, while
    // a list object with an empty vector means one was sent without entries. Test the pointer
    // before asking for the size.
    ns1__ArrayOfInt* tileIndex 0;
    double fractionRate 1;
    double TileResolution 1;
    int NumberOfResolutionLevels 1;
    int IsBackground 1;
};

class ns1__Shapefile3
{
public:
    int ShapefileId 1;
    int CoordinateSystemId 1;
    int FileTypeId 1;
    char* Name 0;
    char* Path 0;
    char* Subfolder 0;
    char* StoredFilename 0;
    char* UID 0;
    int Layer 1;
    int DefaultOn 1;
    int FillPolygon 1;
    int DefaultLineWidth 1;
    int RGB 1;
    double DefaultOpacity 1;
    int LabelField 1;
    int LabelRGB 1;
    int LabelSize 1;
    int ShowLabel 1;
    time_t FileDateTime 1;
    // The date is also given in parts down to MilliSecond. FileDateTime is a time_t and holds
    // whole seconds, so the parts can carry precision that it cannot.
    int Year 1;
    int Month 1;
    int Day 1;
    int Hour 1;
    int Minute 1;
    int Second 1;
    int MilliSecond 1;
    int UsePrj 1;
};

// Fetched one at a time by GetGeoTrackerSiteDetails3, so the paged site lists need not carry these
// long texts.
class ns1__GeoTrackerSiteDetails
{
public:
    int GeoTrackerID 1;
    char* GlobalID 0;
    char* BusinessName 0;
    double longitude 1;
    double latitude 1;
    char* CaseType 0;
    char* Status 0;
    // Dates in this record are texts, StatusDate and LastUpdate alike. Ordering them needs parsing
    // first, and either may be null.
    char* StatusDate 0;
    char* CufCase 0;
    char* LeadAgency 0;
    char* CaseWorker 0;
    char* LocalAgency 0;
    char* RBCaseNumber 0;
    char* LOCCaseNumber 0;
    char* COC 0;
    char* MediaAffected 0;
    char* Address 0;
    char* City 0;
    char* ZIP 0;
    char* LastUpdate 0;
};

// Entries of GetClientComputers. StoreRunTimeLogEx sends the matching pair of texts as
// clientComputerName and clientComputerIP.
class ns1__ClientComputer
{
public:
    char* Name 0;
    char* IP 0;
};

class ns1__identityData
{
public:
    int current 1;
    // The element has this spelling on the wire. With a corrected name the incoming element would
    // no longer match, and the member would keep its default of 0 without an error in the parser's
    // lenient mode.
    int increse 1;
    int seed 1;
};

class ns1__DataManagerReleaseInfo
{
public:
    int ID 1;
    int MajorVersion 1;
    int MinorVersion 1;
    int Build 1;
    int Revision 1;
    char* SetupFile 0;
    time_t ReleaseDateTime 1;
    char* ReleaseMessage 0;
    char* UpgradeSetupFile 0;
};

// Has a TemplateFilename that ns1__FileTypeRecord lacks, which is why the two similar lists use
// separate types.
class ns1__DataTypeRecord
{
public:
    int DataTypeID 1;
    char* Name 0;
    char* Path 0;
    char* Description 0;
    char* TemplateFilename 0;
};

// One record type serves three operations: GetFileType, GetShapefileType and GetAerialPhotoType. A
// list of these does not say which of them it came from, so the caller has to remember.
class ns1__FileTypeRecord
{
public:
    int FileTypeID 1;
    char* Name 0;
    char* Path 0;
    char* Description 0;
};

// The tank counterpart of ns1__GeoTrackerSiteDetails, fetched singly by GetGeoTrackerUSTDetails3.
// It shares the opening members and the address, but carries PermittingAgency in place of the case
// data.
class ns1__GeoTrackerUSTDetails
{
public:
    int GeoTrackerID 1;
    char* GlobalID 0;
    char* BusinessName 0;
    double longitude 1;
    double latitude 1;
    char* PermittingAgency 0;
    char* Address 0;
    char* City 0;
    char* ZIP 0;
    char* LastUpdate 0;
};

// A lookup pair made of two texts, so a numeric key arrives as digits and has to be parsed.
// GetMappedList returns a list of these.
class ns1__LUMapped : public ns1__GZipDataBaseClass
{
public:
    char* ID 0;
    char* Name 0;
};

// Repeats the two texts of ns1__LUMapped instead of deriving from it. The schema therefore shows
// two siblings under one base, and a pointer to one cannot refer to the other.
class ns1__LUMappedWithSymbol : public ns1__GZipDataBaseClass
{
public:
    char* ID 0;
    char* Name 0;
    xsd__base64Binary* imageContent 0;
};

// A reduced record for plotting, holding a value and its time. The well is not repeated in it, so
// the caller has to keep track of which well it asked for.
class ns1__SimpleGWLRecord
{
public:
    double Elevation 1;
    double MeasurementDateTime 1;
};

// Same two members as ns1__SimpleSWQRecord under a different schema name. Neither the unit nor the
// analyte is included; GetUnitID can be asked for the unit of an analyte.
class ns1__SimpleGWQRecord
{
public:
    double Result 1;
    double MeasurementDateTime 1;
};

class ns1__SimpleSWQRecord
{
public:
    double Result 1;
    double MeasurementDateTime 1;
};

// The three grid upload results share one set of members but are distinct types in the schema. A
// rule added to one of them has to be added to the other two by hand.
class ns1__UploadASCIIGridResult
{
public:
    bool successful 1;
    char* errorMessage 0;
    // Independent of errorMessage, so a successful upload may have something to say here. Either
    // text may be null whatever the flag holds.
    char* reportingMessage 0;
    int numberOfRowAffected 1;
};

class ns1__UploadRectilinearGridResult
{
public:
    bool successful 1;
    char* errorMessage 0;
    char* reportingMessage 0;
    int numberOfRowAffected 1;
};

class ns1__UploadSt4PrecipGridResult
{
public:
    bool successful 1;
    char* errorMessage 0;
    char* reportingMessage 0;
    int numberOfRowAffected 1;
};

// A full flow record under the common empty base. The value appears twice, as FlowValue and as
// MeasuredFlowValue, and MeasurementUnitID follows directly after the second.
class ns1__FlowRecord : public ns1__GZipDataBaseClass
{
public:
    int FlowID 1;
    double FlowValue 1;
    double MeasurementDateTime 1;
    char* DataTrackingID 0;
    int IsDubious 1;
    int MeasurementTypeID 1;
    int FlowTypeID 1;
    char* DocNo 0;
    char* Comments 0;
    double MeasuredFlowValue 1;
    int MeasurementUnitID 1;
};

// Declared alongside the other record types so that soapcpp2 writes a serialiser for it.
// GetGeoTrackerGWLRecords4GZip itself is typed as bytes and does not refer to this class.
class ns1__GeoTrackerGWLRecord : public ns1__GZipDataBaseClass
{
public:
    int WellID 1;
    double GSElevation 1;
    double RiserHeight 1;
    double DTW 1;
    double MeasurementDateTime 1;
    double SurveyDate 1;
    char* VerticalDatum 0;
    char* WellActivity 0;
    int DataTrackingID 1;
};

class ns1__GeoTrackerGWQRecord : public ns1__GZipDataBaseClass
{
public:
    int WellID 1;
    // The analyte is a text here and in the GeoTracker quality requests. The service's own quality
    // requests use an int analyteID, so the two kinds of key are not interchangeable.
    char* Analyte 0;
    char* Qualifier 0;
    char* Unit 0;
    char* AnalysisMethodCode 0;
    double ParValue 1;
    double MeasurementDateTime 1;
    int DataTrackingID 1;
};

// A time split into whole numbers, with neither a fraction nor a time zone. The schema does not
// restrict the ranges, so a month of 13 would pass through the parser.
class ns1__xTime : public ns1__GZipDataBaseClass
{
public:
    int year 1;
    int month 1;
    int day 1;
    int hour 1;
    int minute 1;
    int second 1;
};

class ns1__ArrayOfString
{
public:
    // The member's name becomes the name of each repeated element, and the vector's serialiser
    // comes from the imported stlvector.h. The 0 allows a list without entries. Entries are char
    // pointers into memory held by the soap context, so copy any text that must outlive it.
    std::vector<char*> string 0;
};

class ns1__ArrayOfProject
{
public:
    // Two projects arrive as one result element holding two Project elements, and the vector then
    // has size 2. The vector stores pointers, and after a reply was read the objects behind them
    // belong to the soap context; deleting them by hand would free them twice.
    std::vector<ns1__Project*> Project 0;
};

class ns1__ArrayOfProjectUser
{
public:
    std::vector<ns1__ProjectUser*> ProjectUser 0;
};

class ns1__ArrayOfAnalyteGroup
{
public:
    std::vector<ns1__AnalyteGroup*> AnalyteGroup 0;
};

class ns1__ArrayOfTimePeriod
{
public:
    std::vector<ns1__TimePeriod*> TimePeriod 0;
};

class ns1__ArrayOfCoordinateSystem
{
public:
    std::vector<ns1__CoordinateSystem*> CoordinateSystem 0;
};

class ns1__ArrayOfReferenceFile
{
public:
    // The element keeps the small first letter although the wrapper class is written with a
    // capital one. Matching is case-sensitive, so the difference has to stay.
    std::vector<ns1__referenceFile*> referenceFile 0;
};

class ns1__ArrayOfReport
{
public:
    std::vector<ns1__Report*> Report 0;
};

class ns1__ArrayOfWellPerforation
{
public:
    std::vector<ns1__WellPerforation*> WellPerforation 0;
};

class ns1__ArrayOfWellEfficiencyRecord
{
public:
    std::vector<ns1__WellEfficiencyRecord*> WellEfficiencyRecord 0;
};

class ns1__ArrayOfGWLByTimePeriodRecord
{
public:
    std::vector<ns1__GWLByTimePeriodRecord*> GWLByTimePeriodRecord 0;
};

// Used by both Piper diagram operations, the one for wells and the one for stations.
class ns1__ArrayOfSampleResultForPiperDiagram
{
public:
    std::vector<ns1__SampleResultForPiperDiagram*> SampleResultForPiperDiagram 0;
};

class ns1__ArrayOfStation
{
public:
    std::vector<ns1__Station*> Station 0;
};

class ns1__ArrayOfFlowNetWork
{
public:
    std::vector<ns1__FlowNetWork*> FlowNetWork 0;
};

class ns1__ArrayOfDataMappingRecord
{
public:
    // Elements are held through pointers to a derived type. gSOAP allocates each one while
    // reading, so the list can grow without the records themselves being moved.
    std::vector<ns1__DataMappingRecord*> DataMappingRecord 0;
};

class ns1__ArrayOfBaseMapRecord
{
public:
    std::vector<ns1__BaseMapRecord*> BaseMapRecord 0;
};

class ns1__ArrayOfAerialPhoto
{
public:
    std::vector<ns1__AerialPhoto*> AerialPhoto 0;
};

class ns1__ArrayOfShapefile3
{
public:
    std::vector<ns1__Shapefile3*> Shapefile3 0;
};

class ns1__ArrayOfClientComputer
{
public:
    std::vector<ns1__ClientComputer*> ClientComputer 0;
};

class ns1__ArrayOfLUMapped
{
public:
    std::vector<ns1__LUMapped*> LUMapped 0;
};

class ns1__ArrayOfDataTypeRecord
{
public:
    std::vector<ns1__DataTypeRecord*> DataTypeRecord 0;
};

// Reply list of the three type lookups; their results differ in the name of the result element,
// not in this type.
class ns1__ArrayOfFileTypeRecord
{
public:
    std::vector<ns1__FileTypeRecord*> FileTypeRecord 0;
};

class ns1__ArrayOfSimpleGWLRecord
{
public:
    std::vector<ns1__SimpleGWLRecord*> SimpleGWLRecord 0;
};

class ns1__ArrayOfSimpleGWQRecord
{
public:
    std::vector<ns1__SimpleGWQRecord*> SimpleGWQRecord 0;
};

class ns1__ArrayOfSimpleSWQRecord
{
public:
    std::vector<ns1__SimpleSWQRecord*> SimpleSWQRecord 0;
};

class ns1__ArrayOfInt
{
public:
    // The trailing underscore is there because int is a C++ keyword. gSOAP drops it when it forms
    // the XML name, so the repeated element is called int. Values are stored directly, not through
    // pointers.
    std::vector<int> int_ 0;
};

class ns1__ArrayOfLong
{
public:
    // Same device as int_ above: the element on the wire is called long. LONG64 keeps sizes beyond
    // the 32-bit range, which getFileSize needs.
    std::vector<LONG64> long_ 0;
};

// The operations, in the service's order. Each request message is named
// after its operation, its reply after the operation with "Response".

class _ns1__UploadNEXRADSt4PrecipGridFile
{
public:
    // The request names what to load by DataTrackingID and carries no grid content itself. Like
    // any number here, an id that was never set is still sent with whatever value the object
    // holds.
    int DataTrackingID 1;
    int GridTypeID 1;
    // The credentials are ordinary members of the message, repeated in each request that needs
    // them. The reply returns no session token that a later call could present instead.
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
// The leading underscore in the class name marks a document element instead of a named schema
// type. gSOAP writes it as the body element itself, without an extra wrapper.
class _ns1__UploadNEXRADSt4PrecipGridFileResponse
{
public:
    // May be null after a successful exchange, because the element is optional. When set, it
    // points to an object held by the soap context, so read or copy it before the context is
    // cleaned up.
    ns1__UploadSt4PrecipGridResult* UploadNEXRADSt4PrecipGridFileResult 0;
};
// The two leading underscores keep the operation's name out of the message, so the body holds the
// request element alone. The last parameter is the output and is taken by reference. The int is a
// gSOAP status: zero, SOAP_OK, means a reply was exchanged, and it says nothing about the outcome
// held in the result object.
int __ns1__UploadNEXRADSt4PrecipGridFile(_ns1__UploadNEXRADSt4PrecipGridFile* ns1__UploadNEXRADSt4PrecipGridFile, _ns1__UploadNEXRADSt4PrecipGridFileResponse& ns1__UploadNEXRADSt4PrecipGridFileResponse);

class _ns1__ImportClimateData
{
public:
    // A text member, so gSOAP writes it as a string and escapes reserved characters. Bytes that
    // are not text need a base64 member such as the one in ImportClimateStation.
    char* BulkInsertFile 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportClimateDataResponse
{
public:
    ns1__executionResult* ImportClimateDataResult 0;
};
int __ns1__ImportClimateData(_ns1__ImportClimateData* ns1__ImportClimateData, _ns1__ImportClimateDataResponse& ns1__ImportClimateDataResponse);

class _ns1__ImportClimateStation
{
public:
    char* file 0;
    // The statement travels as bytes, not as text, so line breaks and any encoding reach the
    // service untouched. Its character set is not stated in the schema.
    xsd__base64Binary* updateStatement 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportClimateStationResponse
{
public:
    ns1__executionResult* ImportClimateStationResult 0;
};
int __ns1__ImportClimateStation(_ns1__ImportClimateStation* ns1__ImportClimateStation, _ns1__ImportClimateStationResponse& ns1__ImportClimateStationResponse);

// The reply is a block of bytes, so the paging members count records while the size of the block
// says nothing about how many were returned. The caller learns that after unpacking.
class _ns1__GetClimateTimeSeriesGZip
{
public:
    int StationID 1;
    int DataTypeID 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetClimateTimeSeriesGZipResponse
{
public:
    xsd__base64Binary* GetClimateTimeSeriesGZipResult 0;
};
int __ns1__GetClimateTimeSeriesGZip(_ns1__GetClimateTimeSeriesGZip* ns1__GetClimateTimeSeriesGZip, _ns1__GetClimateTimeSeriesGZipResponse& ns1__GetClimateTimeSeriesGZipResponse);

class _ns1__GetGeocodingAccountData
{
public:
    // The whole request is this one block of bytes; there are no separate user or database
    // members. Whatever identifies the caller has to be inside it, and the serialiser cannot check
    // it.
    xsd__base64Binary* content 0;
};
class _ns1__GetGeocodingAccountDataResponse
{
public:
    ns1__ArrayOfString* GetGeocodingAccountDataResult 0;
};
int __ns1__GetGeocodingAccountData(_ns1__GetGeocodingAccountData* ns1__GetGeocodingAccountData, _ns1__GetGeocodingAccountDataResponse& ns1__GetGeocodingAccountDataResponse);

// Has the same shape as the GetGeocodingAccountData and SetAllPassword requests. The element name
// is what tells the service which operation is meant, not the content.
class _ns1__GetDatabases
{
public:
    xsd__base64Binary* content 0;
};
class _ns1__GetDatabasesResponse
{
public:
    ns1__ArrayOfString* GetDatabasesResult 0;
};
int __ns1__GetDatabases(_ns1__GetDatabases* ns1__GetDatabases, _ns1__GetDatabasesResponse& ns1__GetDatabasesResponse);

class _ns1__SetAllPassword
{
public:
    xsd__base64Binary* content 0;
};
class _ns1__SetAllPasswordResponse
{
public:
    // A bool is held by value. If the element were missing, gSOAP would leave it false in lenient
    // mode, so a damaged reply reads as a refusal and not as success.
    bool SetAllPasswordResult 1;
};
int __ns1__SetAllPassword(_ns1__SetAllPassword* ns1__SetAllPassword, _ns1__SetAllPasswordResponse& ns1__SetAllPasswordResponse);

class _ns1__GetProjects
{
public:
    // databaseName leads this request, while most others end with it. Code that fills these
    // classes by name is unaffected, but the order of the declarations must stay.
    char* databaseName 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
};
class _ns1__GetProjectsResponse
{
public:
    ns1__ArrayOfProject* GetProjectsResult 0;
};
// The request has no startingRecord or requestedChunkSize, so the projects come back as one list
// in one reply.
int __ns1__GetProjects(_ns1__GetProjects* ns1__GetProjects, _ns1__GetProjectsResponse& ns1__GetProjectsResponse);

class _ns1__GetNumberOfProjects
{
public:
    char* databaseName 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
};
class _ns1__GetNumberOfProjectsResponse
{
public:
    // The result is a bare int, so the reply has no place for an error text. Zero and a missing
    // element look alike in lenient mode; test the status of the call before using the number.
    int GetNumberOfProjectsResult 1;
};
int __ns1__GetNumberOfProjects(_ns1__GetNumberOfProjects* ns1__GetNumberOfProjects, _ns1__GetNumberOfProjectsResponse& ns1__GetNumberOfProjectsResponse);

// The operation's own name ends in Request, so its reply class ends in RequestResponse. Shortening
// either name would break the pairing with the service.
class _ns1__InitiateOneTimeBackupRequest
{
public:
    char* databaseName 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    int ProjectID 1;
    // An int flag that is sent with each call. Set it on purpose, since the message cannot express
    // that no choice was made.
    int includeFiles 1;
};
class _ns1__InitiateOneTimeBackupRequestResponse
{
public:
    int InitiateOneTimeBackupRequestResult 1;
};
int __ns1__InitiateOneTimeBackupRequest(_ns1__InitiateOneTimeBackupRequest* ns1__InitiateOneTimeBackupRequest, _ns1__InitiateOneTimeBackupRequestResponse& ns1__InitiateOneTimeBackupRequestResponse);

// Identical in shape to the ExecuteNonQuery3UTF request. The schema would accept bytes prepared
// for one operation in the other, so the caller has to match the encoding to the operation it
// calls.
class _ns1__ExecuteNonQuery3UTFClearCode
{
public:
    xsd__base64Binary* content 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ExecuteNonQuery3UTFClearCodeResponse
{
public:
    ns1__executionResult* ExecuteNonQuery3UTFClearCodeResult 0;
};
// A statement can fail while this function returns SOAP_OK. The outcome is then in the
// executionResult, with the number of rows and the error text.
int __ns1__ExecuteNonQuery3UTFClearCode(_ns1__ExecuteNonQuery3UTFClearCode* ns1__ExecuteNonQuery3UTFClearCode, _ns1__ExecuteNonQuery3UTFClearCodeResponse& ns1__ExecuteNonQuery3UTFClearCodeResponse);

class _ns1__ExecuteNonQuery3UTF
{
public:
    xsd__base64Binary* content 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ExecuteNonQuery3UTFResponse
{
public:
    // Same result type as the ClearCode variant, so one routine can evaluate both replies once the
    // different member names have been resolved.
    ns1__executionResult* ExecuteNonQuery3UTFResult 0;
};
int __ns1__ExecuteNonQuery3UTF(_ns1__ExecuteNonQuery3UTF* ns1__ExecuteNonQuery3UTF, _ns1__ExecuteNonQuery3UTFResponse& ns1__ExecuteNonQuery3UTFResponse);

class _ns1__getAnalyteGroups
{
public:
    // First of the pair used for paging. The reply is a plain list without a total or an end mark,
    // so the caller advances startingRecord itself and decides from the size of the list whether
    // to go on. With a page of 500, a list of 120 entries is shorter than what was asked for.
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__getAnalyteGroupsResponse
{
public:
    ns1__ArrayOfAnalyteGroup* getAnalyteGroupsResult 0;
};
int __ns1__getAnalyteGroups(_ns1__getAnalyteGroups* ns1__getAnalyteGroups, _ns1__getAnalyteGroupsResponse& ns1__getAnalyteGroupsResponse);

class _ns1__GetUnitID
{
public:
    // The unit depends on the analyte alone: neither a well nor a station is part of the request.
    int analyteID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetUnitIDResponse
{
public:
    int GetUnitIDResult 1;
};
int __ns1__GetUnitID(_ns1__GetUnitID* ns1__GetUnitID, _ns1__GetUnitIDResponse& ns1__GetUnitIDResponse);

class _ns1__GetNumberofTimePeriods
{
public:
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    // Placed between UserID and databaseName, both here and in GetTimePeriods. Other project-bound
    // requests, such as getReports, send it first.
    int ProjectID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofTimePeriodsResponse
{
public:
    int GetNumberofTimePeriodsResult 1;
};
int __ns1__GetNumberofTimePeriods(_ns1__GetNumberofTimePeriods* ns1__GetNumberofTimePeriods, _ns1__GetNumberofTimePeriodsResponse& ns1__GetNumberofTimePeriodsResponse);

// Takes the members of the matching count request and adds the two paging numbers. Ask both with
// the same ProjectID and databaseName, or the count will not describe the pages.
class _ns1__GetTimePeriods
{
public:
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    int ProjectID 1;
    char* databaseName 0;
};
class _ns1__GetTimePeriodsResponse
{
public:
    ns1__ArrayOfTimePeriod* GetTimePeriodsResult 0;
};
int __ns1__GetTimePeriods(_ns1__GetTimePeriods* ns1__GetTimePeriods, _ns1__GetTimePeriodsResponse& ns1__GetTimePeriodsResponse);

class _ns1__GetNumberofGWLByTimePeriodRecords
{
public:
    // Starts with a small letter here, while GetGWLByTimePeriodRecords spells it TimePeriodID.
    // Both spellings are the names of real elements, so a search and replace across the file would
    // break one of the calls.
    int timePeriodID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofGWLByTimePeriodRecordsResponse
{
public:
    int GetNumberofGWLByTimePeriodRecordsResult 1;
};
int __ns1__GetNumberofGWLByTimePeriodRecords(_ns1__GetNumberofGWLByTimePeriodRecords* ns1__GetNumberofGWLByTimePeriodRecords, _ns1__GetNumberofGWLByTimePeriodRecordsResponse& ns1__GetNumberofGWLByTimePeriodRecordsResponse);

class _ns1__GetGWLByTimePeriodRecords
{
public:
    int TimePeriodID 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetGWLByTimePeriodRecordsResponse
{
public:
    ns1__ArrayOfGWLByTimePeriodRecord* GetGWLByTimePeriodRecordsResult 0;
};
int __ns1__GetGWLByTimePeriodRecords(_ns1__GetGWLByTimePeriodRecords* ns1__GetGWLByTimePeriodRecords, _ns1__GetGWLByTimePeriodRecordsResponse& ns1__GetGWLByTimePeriodRecordsResponse);

// Writes one well's elevation for one time period per call; the message has no list. Storing a
// period of 200 wells therefore takes 200 calls.
class _ns1__StoreGWLByTimePeriod
{
public:
    int TimePeriodID 1;
    int WellID 1;
    // A float, although the record read back has a double. Above 1024 neighbouring floats lie more
    // than 0.0001 apart, so digits beyond that are lost on the way in.
    float GroundwaterElevation 1;
    double elapsedTime 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__StoreGWLByTimePeriodResponse
{
public:
    bool StoreGWLByTimePeriodResult 1;
};
int __ns1__StoreGWLByTimePeriod(_ns1__StoreGWLByTimePeriod* ns1__StoreGWLByTimePeriod, _ns1__StoreGWLByTimePeriodResponse& ns1__StoreGWLByTimePeriodResponse);

// The pair of TimePeriodID and WellID is the whole key, the same pair that StoreGWLByTimePeriod
// sends with its value. Both are ints, so swapped values would still be a valid message.
class _ns1__DeleteGWLByTimePeriod
{
public:
    int TimePeriodID 1;
    int WellID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__DeleteGWLByTimePeriodResponse
{
public:
    bool DeleteGWLByTimePeriodResult 1;
};
int __ns1__DeleteGWLByTimePeriod(_ns1__DeleteGWLByTimePeriod* ns1__DeleteGWLByTimePeriod, _ns1__DeleteGWLByTimePeriodResponse& ns1__DeleteGWLByTimePeriodResponse);

// Asks for one numbered chunk. The reply is bytes alone, without the chunk count or file length
// that ns1__fileDetails would carry, so the caller has to find the end by other means, for
// instance with getFileSize.
class _ns1__downloadFileGZip
{
public:
    char* fromPath 0;
    char* toPath 0;
    int requestedChunkSize 1;
    int chunkNumber 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__downloadFileGZipResponse
{
public:
    // Null and an object with __size 0 are different answers, and a download loop should handle
    // both so that it ends.
    xsd__base64Binary* downloadFileGZipResult 0;
};
int __ns1__downloadFileGZip(_ns1__downloadFileGZip* ns1__downloadFileGZip, _ns1__downloadFileGZipResponse& ns1__downloadFileGZipResponse);

class _ns1__uploadFileGZip
{
public:
    // One fileDetails per call means one chunk per call. A file of several chunks needs several
    // calls, each with its own chunkNumber and the same totalChunks.
    ns1__fileDetails* fileDetail 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__uploadFileGZipResponse
{
public:
    // Answers for the chunk of this call, not for the file. The reply does not repeat the chunk
    // number, so with several uploads under way the caller has to keep track of which answer
    // belongs to which chunk.
    bool uploadFileGZipResult 1;
};
int __ns1__uploadFileGZip(_ns1__uploadFileGZip* ns1__uploadFileGZip, _ns1__uploadFileGZipResponse& ns1__uploadFileGZipResponse);

class _ns1__removeFile
{
public:
    // One path per call and one bool in return. The reply has no text that could explain a
    // refusal.
    char* filePath 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__removeFileResponse
{
public:
    bool removeFileResult 1;
};
int __ns1__removeFile(_ns1__removeFile* ns1__removeFile, _ns1__removeFileResponse& ns1__removeFileResponse);

class _ns1__getFileSize
{
public:
    // A single text, although its name is plural and the reply is a list. The separator between
    // several names is not part of the schema.
    char* files 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
};
class _ns1__getFileSizeResponse
{
public:
    // Sizes come back without the names they belong to, so a caller can pair them with its request
    // by position alone. Compare the number of entries before doing so.
    ns1__ArrayOfLong* getFileSizeResult 0;
};
int __ns1__getFileSize(_ns1__getFileSize* ns1__getFileSize, _ns1__getFileSizeResponse& ns1__getFileSizeResponse);

class _ns1__GetWellsFromIDsGZip
{
public:
    // Several ids in one text, whereas requests such as GetGWLRecordsGZip take a single int
    // wellID. A null text is left out of the message, and then no well is named at all.
    char* wellIDs 0;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetWellsFromIDsGZipResponse
{
public:
    xsd__base64Binary* GetWellsFromIDsGZipResult 0;
};
int __ns1__GetWellsFromIDsGZip(_ns1__GetWellsFromIDsGZip* ns1__GetWellsFromIDsGZip, _ns1__GetWellsFromIDsGZipResponse& ns1__GetWellsFromIDsGZipResponse);

// Takes the same wellIDs text as getWellPerforationFromIDs. Build the text once and use it for
// both calls, so that count and pages describe the same wells.
class _ns1__GetNumberofWellPerforations
{
public:
    char* wellIDs 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofWellPerforationsResponse
{
public:
    int GetNumberofWellPerforationsResult 1;
};
int __ns1__GetNumberofWellPerforations(_ns1__GetNumberofWellPerforations* ns1__GetNumberofWellPerforations, _ns1__GetNumberofWellPerforationsResponse& ns1__GetNumberofWellPerforationsResponse);

class _ns1__getWellPerforationFromIDs
{
public:
    char* wellIDs 0;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__getWellPerforationFromIDsResponse
{
public:
    // A typed list, unlike the reply of GetWellsFromIDsGZip, so gSOAP has already built the
    // records and nothing needs unpacking.
    ns1__ArrayOfWellPerforation* getWellPerforationFromIDsResult 0;
};
int __ns1__getWellPerforationFromIDs(_ns1__getWellPerforationFromIDs* ns1__getWellPerforationFromIDs, _ns1__getWellPerforationFromIDsResponse& ns1__getWellPerforationFromIDsResponse);

class _ns1__GetNumberofWellEfficiencyRecords
{
public:
    int wellID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofWellEfficiencyRecordsResponse
{
public:
    int GetNumberofWellEfficiencyRecordsResult 1;
};
int __ns1__GetNumberofWellEfficiencyRecords(_ns1__GetNumberofWellEfficiencyRecords* ns1__GetNumberofWellEfficiencyRecords, _ns1__GetNumberofWellEfficiencyRecordsResponse& ns1__GetNumberofWellEfficiencyRecordsResponse);

// One well per request, with paging. GetNumberofWellEfficiencyRecords uses the same wellID and
// leaves the paging numbers out.
class _ns1__GetWellEfficiencyRecords
{
public:
    int wellID 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetWellEfficiencyRecordsResponse
{
public:
    ns1__ArrayOfWellEfficiencyRecord* GetWellEfficiencyRecordsResult 0;
};
int __ns1__GetWellEfficiencyRecords(_ns1__GetWellEfficiencyRecords* ns1__GetWellEfficiencyRecords, _ns1__GetWellEfficiencyRecordsResponse& ns1__GetWellEfficiencyRecordsResponse);

// The count comes as an int even though the records themselves come as bytes from
// GetGWLRecordsGZip. This lets a caller plan its pages before it unpacks anything.
class _ns1__GetNumberofGWLRecords
{
public:
    int wellID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofGWLRecordsResponse
{
public:
    int GetNumberofGWLRecordsResult 1;
};
int __ns1__GetNumberofGWLRecords(_ns1__GetNumberofGWLRecords* ns1__GetNumberofGWLRecords, _ns1__GetNumberofGWLRecordsResponse& ns1__GetNumberofGWLRecordsResponse);

class _ns1__GetGWLRecordsGZip
{
public:
    int wellID 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetGWLRecordsGZipResponse
{
public:
    // The schema describes the reply as bytes and nothing more. A change in the record layout
    // inside them would not show up as a parse error, so the code that unpacks them has to notice
    // it.
    xsd__base64Binary* GetGWLRecordsGZipResult 0;
};
int __ns1__GetGWLRecordsGZip(_ns1__GetGWLRecordsGZip* ns1__GetGWLRecordsGZip, _ns1__GetGWLRecordsGZipResponse& ns1__GetGWLRecordsGZipResponse);

class _ns1__GetSimpleGWLRecords
{
public:
    // A text here, but an int in GetGWLRecordsGZip. Null leaves it out of the message, which an
    // int member could not do.
    char* WellID 0;
    char* datetime0 0;
    char* datetime1 0;
    // A ceiling, not a page: there is no starting position to go with it. To reach further records
    // the caller has to move datetime0 and datetime1.
    int maxRecords 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetSimpleGWLRecordsResponse
{
public:
    ns1__ArrayOfSimpleGWLRecord* GetSimpleGWLRecordsResult 0;
};
int __ns1__GetSimpleGWLRecords(_ns1__GetSimpleGWLRecords* ns1__GetSimpleGWLRecords, _ns1__GetSimpleGWLRecordsResponse& ns1__GetSimpleGWLRecordsResponse);

class _ns1__GetNumberofGWPRecords
{
public:
    int wellID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofGWPRecordsResponse
{
public:
    int GetNumberofGWPRecordsResult 1;
};
int __ns1__GetNumberofGWPRecords(_ns1__GetNumberofGWPRecords* ns1__GetNumberofGWPRecords, _ns1__GetNumberofGWPRecordsResponse& ns1__GetNumberofGWPRecordsResponse);

// The count request for these records has no 2 in its name, while this one does. The suffix is
// part of the element name and of the reply's name.
class _ns1__GetGWPRecordsGZip2
{
public:
    int wellID 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetGWPRecordsGZip2Response
{
public:
    xsd__base64Binary* GetGWPRecordsGZip2Result 0;
};
int __ns1__GetGWPRecordsGZip2(_ns1__GetGWPRecordsGZip2* ns1__GetGWPRecordsGZip2, _ns1__GetGWPRecordsGZip2Response& ns1__GetGWPRecordsGZip2Response);

// Counts for a pair of well and analyte. GetGWQRecordsGZip2 takes the same pair, so both have to
// be given the same two ids.
class _ns1__GetNumberofGWQRecords
{
public:
    int wellID 1;
    int analyteID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofGWQRecordsResponse
{
public:
    int GetNumberofGWQRecordsResult 1;
};
int __ns1__GetNumberofGWQRecords(_ns1__GetNumberofGWQRecords* ns1__GetNumberofGWQRecords, _ns1__GetNumberofGWQRecordsResponse& ns1__GetNumberofGWQRecordsResponse);

class _ns1__GetGWQRecordsGZip2
{
public:
    int wellID 1;
    int analyteID 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetGWQRecordsGZip2Response
{
public:
    xsd__base64Binary* GetGWQRecordsGZip2Result 0;
};
int __ns1__GetGWQRecordsGZip2(_ns1__GetGWQRecordsGZip2* ns1__GetGWQRecordsGZip2, _ns1__GetGWQRecordsGZip2Response& ns1__GetGWQRecordsGZip2Response);

class _ns1__GetSimpleGWQRecords
{
public:
    // Well, analyte and both times are texts here, so ids that the caller holds as ints have to be
    // formatted first.
    char* WellID 0;
    char* AnalyteID 0;
    char* datetime0 0;
    char* datetime1 0;
    int maxRecords 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetSimpleGWQRecordsResponse
{
public:
    ns1__ArrayOfSimpleGWQRecord* GetSimpleGWQRecordsResult 0;
};
int __ns1__GetSimpleGWQRecords(_ns1__GetSimpleGWQRecords* ns1__GetSimpleGWQRecords, _ns1__GetSimpleGWQRecordsResponse& ns1__GetSimpleGWQRecordsResponse);

// Keyed by the well alone. GetSampleResultsForPiperDiagram2 adds analyteID and the ND option, so
// this count need not equal the number of records that request returns.
class _ns1__GetNumberofSamples
{
public:
    int wellID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofSamplesResponse
{
public:
    int GetNumberofSamplesResult 1;
};
int __ns1__GetNumberofSamples(_ns1__GetNumberofSamples* ns1__GetNumberofSamples, _ns1__GetNumberofSamplesResponse& ns1__GetNumberofSamplesResponse);

class _ns1__GetSampleResultsForPiperDiagram2
{
public:
    int wellID 1;
    // Comes before analyteID here and after it in the station request below. Both are ints, so
    // code copied between the two and filled by position would swap them without a compiler error.
    int ND_USCOREOption 1;
    int analyteID 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetSampleResultsForPiperDiagram2Response
{
public:
    ns1__ArrayOfSampleResultForPiperDiagram* GetSampleResultsForPiperDiagram2Result 0;
};
int __ns1__GetSampleResultsForPiperDiagram2(_ns1__GetSampleResultsForPiperDiagram2* ns1__GetSampleResultsForPiperDiagram2, _ns1__GetSampleResultsForPiperDiagram2Response& ns1__GetSampleResultsForPiperDiagram2Response);

class _ns1__getStationsFromIDs
{
public:
    // Several stations in one text, like wellIDs in the well requests. The weather station request
    // uses the same member name for its own ids.
    char* StationIDs 0;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__getStationsFromIDsResponse
{
public:
    ns1__ArrayOfStation* getStationsFromIDsResult 0;
};
int __ns1__getStationsFromIDs(_ns1__getStationsFromIDs* ns1__getStationsFromIDs, _ns1__getStationsFromIDsResponse& ns1__getStationsFromIDsResponse);

// Counts by one stationID, the key that GetSWFlowRecordsGZip uses for its pages.
class _ns1__GetNumberofSWFlowRecords
{
public:
    int stationID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofSWFlowRecordsResponse
{
public:
    int GetNumberofSWFlowRecordsResult 1;
};
int __ns1__GetNumberofSWFlowRecords(_ns1__GetNumberofSWFlowRecords* ns1__GetNumberofSWFlowRecords, _ns1__GetNumberofSWFlowRecordsResponse& ns1__GetNumberofSWFlowRecordsResponse);

class _ns1__GetSWFlowRecordsGZip
{
public:
    int stationID 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetSWFlowRecordsGZipResponse
{
public:
    xsd__base64Binary* GetSWFlowRecordsGZipResult 0;
};
int __ns1__GetSWFlowRecordsGZip(_ns1__GetSWFlowRecordsGZip* ns1__GetSWFlowRecordsGZip, _ns1__GetSWFlowRecordsGZipResponse& ns1__GetSWFlowRecordsGZipResponse);

class _ns1__GetFlowNetwork
{
public:
    char* SWStationIDs 0;
    // An int flag placed among the request's own members. The records returned name two stations
    // and nothing else, so the reply does not show which links rest on dubious data.
    int includeDubiousData 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetFlowNetworkResponse
{
public:
    ns1__ArrayOfFlowNetWork* GetFlowNetworkResult 0;
};
int __ns1__GetFlowNetwork(_ns1__GetFlowNetwork* ns1__GetFlowNetwork, _ns1__GetFlowNetworkResponse& ns1__GetFlowNetworkResponse);

class _ns1__GetNumberofSWQRecords
{
public:
    int stationID 1;
    int analyteID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofSWQRecordsResponse
{
public:
    int GetNumberofSWQRecordsResult 1;
};
int __ns1__GetNumberofSWQRecords(_ns1__GetNumberofSWQRecords* ns1__GetNumberofSWQRecords, _ns1__GetNumberofSWQRecordsResponse& ns1__GetNumberofSWQRecordsResponse);

// The surface water form of GetGWQRecordsGZip2. It has the same members in the same places, with
// stationID where the other has wellID.
class _ns1__GetSWQRecordsGZip2
{
public:
    int stationID 1;
    int analyteID 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetSWQRecordsGZip2Response
{
public:
    xsd__base64Binary* GetSWQRecordsGZip2Result 0;
};
int __ns1__GetSWQRecordsGZip2(_ns1__GetSWQRecordsGZip2* ns1__GetSWQRecordsGZip2, _ns1__GetSWQRecordsGZip2Response& ns1__GetSWQRecordsGZip2Response);

// Mirrors GetSimpleGWQRecords, with StationID as text in place of WellID. The reply is a different
// list type although its records hold the same two numbers.
class _ns1__GetSimpleSWQRecords
{
public:
    char* StationID 0;
    char* AnalyteID 0;
    char* datetime0 0;
    char* datetime1 0;
    int maxRecords 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetSimpleSWQRecordsResponse
{
public:
    ns1__ArrayOfSimpleSWQRecord* GetSimpleSWQRecordsResult 0;
};
int __ns1__GetSimpleSWQRecords(_ns1__GetSimpleSWQRecords* ns1__GetSimpleSWQRecords, _ns1__GetSimpleSWQRecordsResponse& ns1__GetSimpleSWQRecordsResponse);

// Keyed by the station alone, while the Piper request below also takes an analyte and the ND
// option. Treat the number as a count of samples, not of that request's records.
class _ns1__GetNumberofSWSamples
{
public:
    int stationID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofSWSamplesResponse
{
public:
    int GetNumberofSWSamplesResult 1;
};
int __ns1__GetNumberofSWSamples(_ns1__GetNumberofSWSamples* ns1__GetNumberofSWSamples, _ns1__GetNumberofSWSamplesResponse& ns1__GetNumberofSWSamplesResponse);

class _ns1__GetSWSampleResultsForPiperDiagram2
{
public:
    int stationID 1;
    int analyteID 1;
    int ND_USCOREOption 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetSWSampleResultsForPiperDiagram2Response
{
public:
    // The same list type as for wells, so a diagram can be drawn from either reply by one routine.
    ns1__ArrayOfSampleResultForPiperDiagram* GetSWSampleResultsForPiperDiagram2Result 0;
};
int __ns1__GetSWSampleResultsForPiperDiagram2(_ns1__GetSWSampleResultsForPiperDiagram2* ns1__GetSWSampleResultsForPiperDiagram2, _ns1__GetSWSampleResultsForPiperDiagram2Response& ns1__GetSWSampleResultsForPiperDiagram2Response);

class _ns1__GetNumberofAerialPhotos
{
public:
    int ProjectID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofAerialPhotosResponse
{
public:
    int GetNumberofAerialPhotosResult 1;
};
int __ns1__GetNumberofAerialPhotos(_ns1__GetNumberofAerialPhotos* ns1__GetNumberofAerialPhotos, _ns1__GetNumberofAerialPhotosResponse& ns1__GetNumberofAerialPhotosResponse);

// Pages through descriptions of photos. Each carries a path and tiling data but no pixels, so a
// page stays small compared with the tiles themselves.
class _ns1__getAerialPhotos2
{
public:
    int ProjectID 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__getAerialPhotos2Response
{
public:
    ns1__ArrayOfAerialPhoto* getAerialPhotos2Result 0;
};
int __ns1__getAerialPhotos2(_ns1__getAerialPhotos2* ns1__getAerialPhotos2, _ns1__getAerialPhotos2Response& ns1__getAerialPhotos2Response);

// Selects one tile of one resolution level. The message does not say how tiles are numbered; the
// caller has to derive the number from the photo's description.
class _ns1__DownloadAerialChunk3
{
public:
    char* fromPath 0;
    int resolutionlevel 1;
    int tilenumber 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__DownloadAerialChunk3Response
{
public:
    // Unlike downloadFileGZip, the tile comes as a full fileDetails. Two pointers have to be
    // tested, the one to this object and then its chunkContent.
    ns1__fileDetails* DownloadAerialChunk3Result 0;
};
int __ns1__DownloadAerialChunk3(_ns1__DownloadAerialChunk3* ns1__DownloadAerialChunk3, _ns1__DownloadAerialChunk3Response& ns1__DownloadAerialChunk3Response);

class _ns1__ProcessAerialPhoto
{
public:
    xsd__base64Binary* content 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
// Empty, yet it has to exist: it tells gSOAP that a reply element comes back, and the caller waits
// for it. Without a reply type the operation would be one-way.
class _ns1__ProcessAerialPhotoResponse
{
};
// With an empty reply, the returned status is the caller's whole answer. SOAP_OK shows that the
// request was answered, not that the photo was processed.
int __ns1__ProcessAerialPhoto(_ns1__ProcessAerialPhoto* ns1__ProcessAerialPhoto, _ns1__ProcessAerialPhotoResponse& ns1__ProcessAerialPhotoResponse);

class _ns1__GetBaseMapRecords
{
public:
    int ProjectID 1;
    // Limits the list without a starting record, so this request cannot step through pages as
    // getAerialPhotos2 can.
    int nRecords 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetBaseMapRecordsResponse
{
public:
    ns1__ArrayOfBaseMapRecord* GetBaseMapRecordsResult 0;
};
int __ns1__GetBaseMapRecords(_ns1__GetBaseMapRecords* ns1__GetBaseMapRecords, _ns1__GetBaseMapRecordsResponse& ns1__GetBaseMapRecordsResponse);

class _ns1__GetNumberofShapefiles
{
public:
    int ProjectID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofShapefilesResponse
{
public:
    int GetNumberofShapefilesResult 1;
};
int __ns1__GetNumberofShapefiles(_ns1__GetNumberofShapefiles* ns1__GetNumberofShapefiles, _ns1__GetNumberofShapefilesResponse& ns1__GetNumberofShapefilesResponse);

// The 3 at the end belongs to the operation's name and matches ns1__Shapefile3. The count request
// carries no such number.
class _ns1__getShapefiles3
{
public:
    int ProjectID 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__getShapefiles3Response
{
public:
    ns1__ArrayOfShapefile3* getShapefiles3Result 0;
};
int __ns1__getShapefiles3(_ns1__getShapefiles3* ns1__getShapefiles3, _ns1__getShapefiles3Response& ns1__getShapefiles3Response);

// Coordinate systems do not depend on a project, so neither this request nor the paged one has a
// ProjectID.
class _ns1__GetNumberofCoordinateSystems
{
public:
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofCoordinateSystemsResponse
{
public:
    int GetNumberofCoordinateSystemsResult 1;
};
int __ns1__GetNumberofCoordinateSystems(_ns1__GetNumberofCoordinateSystems* ns1__GetNumberofCoordinateSystems, _ns1__GetNumberofCoordinateSystemsResponse& ns1__GetNumberofCoordinateSystemsResponse);

class _ns1__getCoordinateSystems
{
public:
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__getCoordinateSystemsResponse
{
public:
    ns1__ArrayOfCoordinateSystem* getCoordinateSystemsResult 0;
};
int __ns1__getCoordinateSystems(_ns1__getCoordinateSystems* ns1__getCoordinateSystems, _ns1__getCoordinateSystemsResponse& ns1__getCoordinateSystemsResponse);

class _ns1__GetList
{
public:
    // Two statement texts in one request, in the same order as in GetMappedList. Since each is
    // optional, the second can be left null, and its element is then left out.
    char* sql1 0;
    char* sql2 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetListResponse
{
public:
    // A flat list of texts. If the statements yield more than one column, the schema has no marker
    // that would show where a row ends.
    ns1__ArrayOfString* GetListResult 0;
};
int __ns1__GetList(_ns1__GetList* ns1__GetList, _ns1__GetListResponse& ns1__GetListResponse);

// Takes one statement, where GetMappedListGZip takes two. Both return bytes, so the difference
// lies in the request alone.
class _ns1__GetMappedList2GZip
{
public:
    char* sql 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetMappedList2GZipResponse
{
public:
    xsd__base64Binary* GetMappedList2GZipResult 0;
};
int __ns1__GetMappedList2GZip(_ns1__GetMappedList2GZip* ns1__GetMappedList2GZip, _ns1__GetMappedList2GZipResponse& ns1__GetMappedList2GZipResponse);

class _ns1__GetMappedListwithSymbolGZip
{
public:
    char* sql 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
// The reply is typed as bytes like that of GetMappedList2GZip. The caller has to know which of the
// two it called in order to read the contents correctly.
class _ns1__GetMappedListwithSymbolGZipResponse
{
public:
    xsd__base64Binary* GetMappedListwithSymbolGZipResult 0;
};
int __ns1__GetMappedListwithSymbolGZip(_ns1__GetMappedListwithSymbolGZip* ns1__GetMappedListwithSymbolGZip, _ns1__GetMappedListwithSymbolGZipResponse& ns1__GetMappedListwithSymbolGZipResponse);

// Same request members as GetMappedListGZip. Here the pairs arrive as elements that gSOAP has
// already parsed; there the caller unpacks the bytes itself.
class _ns1__GetMappedList
{
public:
    char* sql1 0;
    char* sql2 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetMappedListResponse
{
public:
    ns1__ArrayOfLUMapped* GetMappedListResult 0;
};
int __ns1__GetMappedList(_ns1__GetMappedList* ns1__GetMappedList, _ns1__GetMappedListResponse& ns1__GetMappedListResponse);

class _ns1__GetMappedListGZip
{
public:
    char* sql1 0;
    char* sql2 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetMappedListGZipResponse
{
public:
    xsd__base64Binary* GetMappedListGZipResult 0;
};
int __ns1__GetMappedListGZip(_ns1__GetMappedListGZip* ns1__GetMappedListGZip, _ns1__GetMappedListGZipResponse& ns1__GetMappedListGZipResponse);

// Has no key besides the credentials and the database, so a caller can keep the answer for as long
// as it works with that database.
class _ns1__GetDataType
{
public:
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetDataTypeResponse
{
public:
    ns1__ArrayOfDataTypeRecord* GetDataTypeResult 0;
};
int __ns1__GetDataType(_ns1__GetDataType* ns1__GetDataType, _ns1__GetDataTypeResponse& ns1__GetDataTypeResponse);

class _ns1__GetFileType
{
public:
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetFileTypeResponse
{
public:
    ns1__ArrayOfFileTypeRecord* GetFileTypeResult 0;
};
int __ns1__GetFileType(_ns1__GetFileType* ns1__GetFileType, _ns1__GetFileTypeResponse& ns1__GetFileTypeResponse);

// The request and its reply differ from GetFileType in their names alone. The choice of operation
// therefore decides which types are listed.
class _ns1__GetShapefileType
{
public:
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetShapefileTypeResponse
{
public:
    ns1__ArrayOfFileTypeRecord* GetShapefileTypeResult 0;
};
int __ns1__GetShapefileType(_ns1__GetShapefileType* ns1__GetShapefileType, _ns1__GetShapefileTypeResponse& ns1__GetShapefileTypeResponse);

class _ns1__GetAerialPhotoType
{
public:
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetAerialPhotoTypeResponse
{
public:
    ns1__ArrayOfFileTypeRecord* GetAerialPhotoTypeResult 0;
};
int __ns1__GetAerialPhotoType(_ns1__GetAerialPhotoType* ns1__GetAerialPhotoType, _ns1__GetAerialPhotoTypeResponse& ns1__GetAerialPhotoTypeResponse);

// Paged by project. The reply holds descriptions of reports; the finished document comes from
// createReportFile.
class _ns1__getReports
{
public:
    int ProjectID 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__getReportsResponse
{
public:
    ns1__ArrayOfReport* getReportsResult 0;
};
int __ns1__getReports(_ns1__getReports* ns1__getReports, _ns1__getReportsResponse& ns1__getReportsResponse);

class _ns1__createReportFile
{
public:
    char* reportPath 0;
    // Names and values are two parallel texts. The schema cannot check that they hold the same
    // number of entries or stand in the same order, so build them together.
    char* parameterNames 0;
    char* parameterValues 0;
    char* format 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__createReportFileResponse
{
public:
    // The finished report comes back as a single fileDetails. Its totalChunks and chunkNumber are
    // part of the reply even though the request has no member that asks for a particular chunk.
    ns1__fileDetails* createReportFileResult 0;
};
int __ns1__createReportFile(_ns1__createReportFile* ns1__createReportFile, _ns1__createReportFileResponse& ns1__createReportFileResponse);

// Repeats the members of createReportFile and inserts recipients before the credentials. A change
// to the report parameters has to be made in both requests.
class _ns1__createReportFileforEmail
{
public:
    char* reportPath 0;
    char* parameterNames 0;
    char* parameterValues 0;
    char* format 0;
    char* recipients 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__createReportFileforEmailResponse
{
public:
    // The document itself is not part of this reply, only a bool is. A caller that also wants the
    // file has to call createReportFile.
    bool createReportFileforEmailResult 1;
};
int __ns1__createReportFileforEmail(_ns1__createReportFileforEmail* ns1__createReportFileforEmail, _ns1__createReportFileforEmailResponse& ns1__createReportFileforEmailResponse);

class _ns1__UploadReport
{
public:
    char* filename 0;
    char* filePath 0;
    char* folderPath 0;
    // Sent as true or false with each call. It has no neutral value, so an unset member would
    // decide about an existing report by accident.
    bool overwrite 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__UploadReportResponse
{
public:
    bool UploadReportResult 1;
};
int __ns1__UploadReport(_ns1__UploadReport* ns1__UploadReport, _ns1__UploadReportResponse& ns1__UploadReportResponse);

class _ns1__DeleteReport
{
public:
    char* report 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    // Text and set between UserID and databaseName, apart from the other key at the top of the
    // request. Null leaves it out, so the message itself does not insist on it.
    char* ReportID 0;
    char* databaseName 0;
};
class _ns1__DeleteReportResponse
{
public:
    bool DeleteReportResult 1;
};
int __ns1__DeleteReport(_ns1__DeleteReport* ns1__DeleteReport, _ns1__DeleteReportResponse& ns1__DeleteReportResponse);

class _ns1__GetProjectUsers
{
public:
    char* UserName 0;
    char* Password 0;
    // Comes before UserID here, while GetTimePeriods sends it after. Both are ints, so a mix-up by
    // position would go unnoticed by the compiler.
    int ProjectID 1;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetProjectUsersResponse
{
public:
    ns1__ArrayOfProjectUser* GetProjectUsersResult 0;
};
int __ns1__GetProjectUsers(_ns1__GetProjectUsers* ns1__GetProjectUsers, _ns1__GetProjectUsersResponse& ns1__GetProjectUsersResponse);

class _ns1__GetClientComputers
{
public:
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetClientComputersResponse
{
public:
    // Tested like any other list result: first the pointer, then the size of the vector, and then
    // the texts in each entry, which may be null as well.
    ns1__ArrayOfClientComputer* GetClientComputersResult 0;
};
int __ns1__GetClientComputers(_ns1__GetClientComputers* ns1__GetClientComputers, _ns1__GetClientComputersResponse& ns1__GetClientComputersResponse);

class _ns1__StoreRunTimeLog
{
public:
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    // Follows the credentials instead of preceding them, as it also does in StoreRunTimeLogEx.
    char* logMessage 0;
    char* databaseName 0;
};
// No members, so a failure to write the log cannot be reported in the reply. The caller sees the
// status of the exchange alone.
class _ns1__StoreRunTimeLogResponse
{
};
int __ns1__StoreRunTimeLog(_ns1__StoreRunTimeLog* ns1__StoreRunTimeLog, _ns1__StoreRunTimeLogResponse& ns1__StoreRunTimeLogResponse);

class _ns1__StoreRunTimeLogEx
{
public:
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* logMessage 0;
    // The two texts about the client are what this request adds to StoreRunTimeLog. They are
    // optional, so a caller that cannot find out its address may leave that one null.
    char* clientComputerName 0;
    char* clientComputerIP 0;
    char* databaseName 0;
};
class _ns1__StoreRunTimeLogExResponse
{
};
int __ns1__StoreRunTimeLogEx(_ns1__StoreRunTimeLogEx* ns1__StoreRunTimeLogEx, _ns1__StoreRunTimeLogExResponse& ns1__StoreRunTimeLogExResponse);

// ObjectID is given together with ObjectType, since a number alone does not say which kind of
// object it belongs to. Both have to be set, as both are always sent.
class _ns1__GetReferenceFiles4
{
public:
    int FileTypeID 1;
    int ObjectID 1;
    int ObjectType 1;
    int loadThumbnail 1;
    char* matchPattern 0;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    // Stands between UserID and databaseName, far from loadThumbnail. Keep it there: moving it
    // next to the other image option would change the order of the elements.
    int imageWidth 1;
    char* databaseName 0;
};
class _ns1__GetReferenceFiles4Response
{
public:
    ns1__ArrayOfReferenceFile* GetReferenceFiles4Result 0;
};
int __ns1__GetReferenceFiles4(_ns1__GetReferenceFiles4* ns1__GetReferenceFiles4, _ns1__GetReferenceFiles4Response& ns1__GetReferenceFiles4Response);

// Repeats the four filters of GetReferenceFiles4, including matchPattern, and drops the image and
// paging options. Use the same filters in both, or the count will belong to another selection.
class _ns1__GetNumberofReferenceFiles4
{
public:
    int FileTypeID 1;
    int ObjectID 1;
    int ObjectType 1;
    char* matchPattern 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberofReferenceFiles4Response
{
public:
    int GetNumberofReferenceFiles4Result 1;
};
int __ns1__GetNumberofReferenceFiles4(_ns1__GetNumberofReferenceFiles4* ns1__GetNumberofReferenceFiles4, _ns1__GetNumberofReferenceFiles4Response& ns1__GetNumberofReferenceFiles4Response);

class _ns1__GetLastQuillGUIReleaseInfo
{
public:
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetLastQuillGUIReleaseInfoResponse
{
public:
    ns1__QuillGUIReleaseInfo* GetLastQuillGUIReleaseInfoResult 0;
};
int __ns1__GetLastQuillGUIReleaseInfo(_ns1__GetLastQuillGUIReleaseInfo* ns1__GetLastQuillGUIReleaseInfo, _ns1__GetLastQuillGUIReleaseInfoResponse& ns1__GetLastQuillGUIReleaseInfoResponse);

// The request has no version of the caller in it, so the comparison with the installed version is
// left to the client.
class _ns1__GetLastDataManagerReleaseInfo
{
public:
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetLastDataManagerReleaseInfoResponse
{
public:
    ns1__DataManagerReleaseInfo* GetLastDataManagerReleaseInfoResult 0;
};
int __ns1__GetLastDataManagerReleaseInfo(_ns1__GetLastDataManagerReleaseInfo* ns1__GetLastDataManagerReleaseInfo, _ns1__GetLastDataManagerReleaseInfoResponse& ns1__GetLastDataManagerReleaseInfoResponse);

class _ns1__GetNumberOfEnviroStorSites
{
public:
    // The box is given by axis: both longitudes first, then both latitudes. An area from 120 to
    // 119 degrees west and 36 to 37 degrees north is sent as -120, -119, 36, 37. Filling it as two
    // corners would put a latitude in place of a longitude without an error.
    double minLongitude 1;
    double maxLongitude 1;
    double minLatitude 1;
    double maxLatitude 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberOfEnviroStorSitesResponse
{
public:
    int GetNumberOfEnviroStorSitesResult 1;
};
int __ns1__GetNumberOfEnviroStorSites(_ns1__GetNumberOfEnviroStorSites* ns1__GetNumberOfEnviroStorSites, _ns1__GetNumberOfEnviroStorSitesResponse& ns1__GetNumberOfEnviroStorSitesResponse);

// Adds the paging numbers to the box of GetNumberOfEnviroStorSites. Each page has to repeat the
// same box, because the message refers to no earlier request.
class _ns1__GetEnviroStorSitesGZip
{
public:
    double minLongitude 1;
    double maxLongitude 1;
    double minLatitude 1;
    double maxLatitude 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetEnviroStorSitesGZipResponse
{
public:
    xsd__base64Binary* GetEnviroStorSitesGZipResult 0;
};
int __ns1__GetEnviroStorSitesGZip(_ns1__GetEnviroStorSitesGZip* ns1__GetEnviroStorSitesGZip, _ns1__GetEnviroStorSitesGZipResponse& ns1__GetEnviroStorSitesGZipResponse);

// Same request members as GetEnviroStorSitesGZip. Both replies are bytes, so the contents of one
// must not be handed to the code that unpacks the other merely because the types agree.
class _ns1__GetEnviroStorSites2GZip
{
public:
    double minLongitude 1;
    double maxLongitude 1;
    double minLatitude 1;
    double maxLatitude 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetEnviroStorSites2GZipResponse
{
public:
    xsd__base64Binary* GetEnviroStorSites2GZipResult 0;
};
int __ns1__GetEnviroStorSites2GZip(_ns1__GetEnviroStorSites2GZip* ns1__GetEnviroStorSites2GZip, _ns1__GetEnviroStorSites2GZipResponse& ns1__GetEnviroStorSites2GZipResponse);

// Its box matches both the Sites3 and the Sites4 page requests, which differ from each other in
// name alone.
class _ns1__GetNumberOfGeoTrackerSites3
{
public:
    double minLongitude 1;
    double maxLongitude 1;
    double minLatitude 1;
    double maxLatitude 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberOfGeoTrackerSites3Response
{
public:
    int GetNumberOfGeoTrackerSites3Result 1;
};
int __ns1__GetNumberOfGeoTrackerSites3(_ns1__GetNumberOfGeoTrackerSites3* ns1__GetNumberOfGeoTrackerSites3, _ns1__GetNumberOfGeoTrackerSites3Response& ns1__GetNumberOfGeoTrackerSites3Response);

class _ns1__GetGeoTrackerSites3GZip
{
public:
    double minLongitude 1;
    double maxLongitude 1;
    double minLatitude 1;
    double maxLatitude 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetGeoTrackerSites3GZipResponse
{
public:
    xsd__base64Binary* GetGeoTrackerSites3GZipResult 0;
};
int __ns1__GetGeoTrackerSites3GZip(_ns1__GetGeoTrackerSites3GZip* ns1__GetGeoTrackerSites3GZip, _ns1__GetGeoTrackerSites3GZipResponse& ns1__GetGeoTrackerSites3GZipResponse);

class _ns1__GetGeoTrackerSiteDetails3
{
public:
    // Called SiteID here, while the record that comes back calls its id GeoTrackerID. The longer
    // texts of a site are fetched through this number when they are wanted.
    int SiteID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetGeoTrackerSiteDetails3Response
{
public:
    ns1__GeoTrackerSiteDetails* GetGeoTrackerSiteDetails3Result 0;
};
int __ns1__GetGeoTrackerSiteDetails3(_ns1__GetGeoTrackerSiteDetails3* ns1__GetGeoTrackerSiteDetails3, _ns1__GetGeoTrackerSiteDetails3Response& ns1__GetGeoTrackerSiteDetails3Response);

// Has the same members as GetGeoTrackerSites3GZip. Moving from one to the other changes no request
// code but may need a different reader for the bytes.
class _ns1__GetGeoTrackerSites4GZip
{
public:
    double minLongitude 1;
    double maxLongitude 1;
    double minLatitude 1;
    double maxLatitude 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetGeoTrackerSites4GZipResponse
{
public:
    xsd__base64Binary* GetGeoTrackerSites4GZipResult 0;
};
int __ns1__GetGeoTrackerSites4GZip(_ns1__GetGeoTrackerSites4GZip* ns1__GetGeoTrackerSites4GZip, _ns1__GetGeoTrackerSites4GZipResponse& ns1__GetGeoTrackerSites4GZipResponse);

// The tank form of the site count, with the same box in the same order.
class _ns1__GetNumberOfGeoTrackerUST3
{
public:
    double minLongitude 1;
    double maxLongitude 1;
    double minLatitude 1;
    double maxLatitude 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberOfGeoTrackerUST3Response
{
public:
    int GetNumberOfGeoTrackerUST3Result 1;
};
int __ns1__GetNumberOfGeoTrackerUST3(_ns1__GetNumberOfGeoTrackerUST3* ns1__GetNumberOfGeoTrackerUST3, _ns1__GetNumberOfGeoTrackerUST3Response& ns1__GetNumberOfGeoTrackerUST3Response);

class _ns1__GetGeoTrackerUST3GZip
{
public:
    double minLongitude 1;
    double maxLongitude 1;
    double minLatitude 1;
    double maxLatitude 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetGeoTrackerUST3GZipResponse
{
public:
    xsd__base64Binary* GetGeoTrackerUST3GZipResult 0;
};
int __ns1__GetGeoTrackerUST3GZip(_ns1__GetGeoTrackerUST3GZip* ns1__GetGeoTrackerUST3GZip, _ns1__GetGeoTrackerUST3GZipResponse& ns1__GetGeoTrackerUST3GZipResponse);

// Takes one number and returns one record, so it has no paging. The pointer in the reply can be
// null, which a caller should expect for an id that is not known.
class _ns1__GetGeoTrackerUSTDetails3
{
public:
    int USTID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetGeoTrackerUSTDetails3Response
{
public:
    ns1__GeoTrackerUSTDetails* GetGeoTrackerUSTDetails3Result 0;
};
int __ns1__GetGeoTrackerUSTDetails3(_ns1__GetGeoTrackerUSTDetails3* ns1__GetGeoTrackerUSTDetails3, _ns1__GetGeoTrackerUSTDetails3Response& ns1__GetGeoTrackerUSTDetails3Response);

// Request members match those of GetGeoTrackerUST3GZip, so one routine can fill the box and page
// numbers for both.
class _ns1__GetGeoTrackerUST4GZip
{
public:
    double minLongitude 1;
    double maxLongitude 1;
    double minLatitude 1;
    double maxLatitude 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetGeoTrackerUST4GZipResponse
{
public:
    xsd__base64Binary* GetGeoTrackerUST4GZipResult 0;
};
int __ns1__GetGeoTrackerUST4GZip(_ns1__GetGeoTrackerUST4GZip* ns1__GetGeoTrackerUST4GZip, _ns1__GetGeoTrackerUST4GZipResponse& ns1__GetGeoTrackerUST4GZipResponse);

class _ns1__GetGeoTrackerWells5GZip
{
public:
    double minLongitude 1;
    double maxLongitude 1;
    double minLatitude 1;
    double maxLatitude 1;
    // Two thresholds narrow the wells inside the box, one for each kind of measurement. They are
    // always sent, so they need a deliberate value even when no lower limit is wanted.
    int MinValueCountGWL 1;
    int MinValueCountGWQ 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetGeoTrackerWells5GZipResponse
{
public:
    xsd__base64Binary* GetGeoTrackerWells5GZipResult 0;
};
int __ns1__GetGeoTrackerWells5GZip(_ns1__GetGeoTrackerWells5GZip* ns1__GetGeoTrackerWells5GZip, _ns1__GetGeoTrackerWells5GZipResponse& ns1__GetGeoTrackerWells5GZipResponse);

// One well per request, keyed by a WellID with a capital first letter. The service's own level
// request spells its key wellID.
class _ns1__GetGeoTrackerGWLRecords4GZip
{
public:
    int WellID 1;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetGeoTrackerGWLRecords4GZipResponse
{
public:
    xsd__base64Binary* GetGeoTrackerGWLRecords4GZipResult 0;
};
int __ns1__GetGeoTrackerGWLRecords4GZip(_ns1__GetGeoTrackerGWLRecords4GZip* ns1__GetGeoTrackerGWLRecords4GZip, _ns1__GetGeoTrackerGWLRecords4GZipResponse& ns1__GetGeoTrackerGWLRecords4GZipResponse);

class _ns1__GetNumberOfGeoTrackerGWQRecords3
{
public:
    int WellID 1;
    // The analyte is named by text, as in ns1__GeoTrackerGWQRecord. The page request has to send
    // exactly the same text for the count to apply.
    char* Analyte 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberOfGeoTrackerGWQRecords3Response
{
public:
    int GetNumberOfGeoTrackerGWQRecords3Result 1;
};
int __ns1__GetNumberOfGeoTrackerGWQRecords3(_ns1__GetNumberOfGeoTrackerGWQRecords3* ns1__GetNumberOfGeoTrackerGWQRecords3, _ns1__GetNumberOfGeoTrackerGWQRecords3Response& ns1__GetNumberOfGeoTrackerGWQRecords3Response);

class _ns1__GetGeoTrackerGWQRecords3GZip
{
public:
    int WellID 1;
    char* Analyte 0;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetGeoTrackerGWQRecords3GZipResponse
{
public:
    xsd__base64Binary* GetGeoTrackerGWQRecords3GZipResult 0;
};
int __ns1__GetGeoTrackerGWQRecords3GZip(_ns1__GetGeoTrackerGWQRecords3GZip* ns1__GetGeoTrackerGWQRecords3GZip, _ns1__GetGeoTrackerGWQRecords3GZipResponse& ns1__GetGeoTrackerGWQRecords3GZipResponse);

class _ns1__GetDataMap
{
public:
    // The first five ints choose what is mapped, the box where, and the three texts when. All five
    // numbers are sent, so a selection that should not apply still needs a value the service
    // understands.
    int Domain 1;
    int MatrixID 1;
    int AnalyteID 1;
    int MeasurementMethodID 1;
    int ND_USCOREOption 1;
    double minLongitude 1;
    double maxLongitude 1;
    double minLatitude 1;
    double maxLatitude 1;
    // The times are optional texts, so a null one is missing from the message. The schema neither
    // fixes their format nor relates currentDt to the other two.
    char* minDt 0;
    char* maxDt 0;
    char* currentDt 0;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetDataMapResponse
{
public:
    ns1__ArrayOfDataMappingRecord* GetDataMapResult 0;
};
int __ns1__GetDataMap(_ns1__GetDataMap* ns1__GetDataMap, _ns1__GetDataMapResponse& ns1__GetDataMapResponse);

// Identical in members to GetDataMap, and the filters must be kept in step if either changes. The
// reply replaces the typed list with a block of bytes.
class _ns1__GetDataMapGZip
{
public:
    int Domain 1;
    int MatrixID 1;
    int AnalyteID 1;
    int MeasurementMethodID 1;
    int ND_USCOREOption 1;
    double minLongitude 1;
    double maxLongitude 1;
    double minLatitude 1;
    double maxLatitude 1;
    char* minDt 0;
    char* maxDt 0;
    char* currentDt 0;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetDataMapGZipResponse
{
public:
    xsd__base64Binary* GetDataMapGZipResult 0;
};
int __ns1__GetDataMapGZip(_ns1__GetDataMapGZip* ns1__GetDataMapGZip, _ns1__GetDataMapGZipResponse& ns1__GetDataMapGZipResponse);

// Takes the same selection, box and times as the two map requests, but neither the ND option nor
// the paging numbers. Changing the ND option therefore does not call for a new count.
class _ns1__GetNumberOfRecordsForDataMapping
{
public:
    int Domain 1;
    int MatrixID 1;
    int AnalyteID 1;
    int MeasurementMethodID 1;
    double minLongitude 1;
    double maxLongitude 1;
    double minLatitude 1;
    double maxLatitude 1;
    char* minDt 0;
    char* maxDt 0;
    char* currentDt 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNumberOfRecordsForDataMappingResponse
{
public:
    int GetNumberOfRecordsForDataMappingResult 1;
};
int __ns1__GetNumberOfRecordsForDataMapping(_ns1__GetNumberOfRecordsForDataMapping* ns1__GetNumberOfRecordsForDataMapping, _ns1__GetNumberOfRecordsForDataMappingResponse& ns1__GetNumberOfRecordsForDataMappingResponse);

class _ns1__GetRectilinearGridDataGZip
{
public:
    // The parameters are nested in their own object and not spread over the request. With a null
    // pointer the whole element is left out, while an object that exists sends at least its
    // numbers and its flag.
    ns1__GridDataRequestParameters* requestParameters 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetRectilinearGridDataGZipResponse
{
public:
    xsd__base64Binary* GetRectilinearGridDataGZipResult 0;
};
int __ns1__GetRectilinearGridDataGZip(_ns1__GetRectilinearGridDataGZip* ns1__GetRectilinearGridDataGZip, _ns1__GetRectilinearGridDataGZipResponse& ns1__GetRectilinearGridDataGZipResponse);

class _ns1__GetASCIIGridDataGZip
{
public:
    ns1__GridDataRequestParameters* requestParameters 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetASCIIGridDataGZipResponse
{
public:
    xsd__base64Binary* GetASCIIGridDataGZipResult 0;
};
int __ns1__GetASCIIGridDataGZip(_ns1__GetASCIIGridDataGZip* ns1__GetASCIIGridDataGZip, _ns1__GetASCIIGridDataGZipResponse& ns1__GetASCIIGridDataGZipResponse);

// The Nexrad, rectilinear, ASCII and CMIP requests differ in their element names alone. Sending a
// filled parameter object to the wrong one of them is not caught by the types.
class _ns1__GetNexradStageIVPrecipGridDataGZip
{
public:
    ns1__GridDataRequestParameters* requestParameters 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNexradStageIVPrecipGridDataGZipResponse
{
public:
    xsd__base64Binary* GetNexradStageIVPrecipGridDataGZipResult 0;
};
int __ns1__GetNexradStageIVPrecipGridDataGZip(_ns1__GetNexradStageIVPrecipGridDataGZip* ns1__GetNexradStageIVPrecipGridDataGZip, _ns1__GetNexradStageIVPrecipGridDataGZipResponse& ns1__GetNexradStageIVPrecipGridDataGZipResponse);

class _ns1__GetCMIPGridDataGZip
{
public:
    ns1__GridDataRequestParameters* requestParameters 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetCMIPGridDataGZipResponse
{
public:
    xsd__base64Binary* GetCMIPGridDataGZipResult 0;
};
int __ns1__GetCMIPGridDataGZip(_ns1__GetCMIPGridDataGZip* ns1__GetCMIPGridDataGZip, _ns1__GetCMIPGridDataGZipResponse& ns1__GetCMIPGridDataGZipResponse);

class _ns1__GetNDVIGridDataGZip
{
public:
    // A different parameter type from the other four grid requests, so the compiler does catch a
    // mix-up here.
    ns1__NDVIGridDataRequestParameters* requestParameters 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__GetNDVIGridDataGZipResponse
{
public:
    xsd__base64Binary* GetNDVIGridDataGZipResult 0;
};
int __ns1__GetNDVIGridDataGZip(_ns1__GetNDVIGridDataGZip* ns1__GetNDVIGridDataGZip, _ns1__GetNDVIGridDataGZipResponse& ns1__GetNDVIGridDataGZipResponse);

class _ns1__getWeatherStationsFromIDsGZip
{
public:
    // Same member name and paging as getStationsFromIDs, but the reply is bytes instead of a typed
    // list, so the two answers need separate handling.
    char* StationIDs 0;
    int startingRecord 1;
    int requestedChunkSize 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__getWeatherStationsFromIDsGZipResponse
{
public:
    xsd__base64Binary* getWeatherStationsFromIDsGZipResult 0;
};
int __ns1__getWeatherStationsFromIDsGZip(_ns1__getWeatherStationsFromIDsGZip* ns1__getWeatherStationsFromIDsGZip, _ns1__getWeatherStationsFromIDsGZipResponse& ns1__getWeatherStationsFromIDsGZipResponse);

class _ns1__getIdentityData2
{
public:
    // This request names the database in its own leading member, called database, and has no
    // databaseName after the credentials.
    char* database 0;
    char* tableName 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
};
class _ns1__getIdentityData2Response
{
public:
    // Holds three ints that are always sent. Whether the table was found can be seen from the
    // pointer, not from a zero in one of the numbers.
    ns1__identityData* getIdentityData2Result 0;
};
int __ns1__getIdentityData2(_ns1__getIdentityData2* ns1__getIdentityData2, _ns1__getIdentityData2Response& ns1__getIdentityData2Response);

class _ns1__getColumnAttributes
{
public:
    char* tableName 0;
    // One attribute per request, returned as a list of texts. Asking for two attributes of a table
    // takes two calls, whose lists the caller then has to line up.
    char* attribute 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__getColumnAttributesResponse
{
public:
    ns1__ArrayOfString* getColumnAttributesResult 0;
};
int __ns1__getColumnAttributes(_ns1__getColumnAttributes* ns1__getColumnAttributes, _ns1__getColumnAttributesResponse& ns1__getColumnAttributesResponse);

class _ns1__getTableContent
{
public:
    char* tableName 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__getTableContentResponse
{
public:
    // The content arrives as a flat list of texts with no row or column marks in the schema.
    // Splitting it needs knowledge of the table, which getColumnAttributes can help to supply.
    ns1__ArrayOfString* getTableContentResult 0;
};
int __ns1__getTableContent(_ns1__getTableContent* ns1__getTableContent, _ns1__getTableContentResponse& ns1__getTableContentResponse);

class _ns1__getContent
{
public:
    xsd__base64Binary* content 0;
    // A plain int next to the block of bytes. It is sent even when content is null, so it should
    // be set to fit the content of the same request.
    int nValues 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__getContentResponse
{
public:
    ns1__ArrayOfString* getContentResult 0;
};
int __ns1__getContent(_ns1__getContent* ns1__getContent, _ns1__getContentResponse& ns1__getContentResponse);

// Same shape as getContent. As with the ExecuteNonQuery3UTF pair, the types do not prevent bytes
// made for one from being sent to the other.
class _ns1__getContentClearCode
{
public:
    xsd__base64Binary* content 0;
    int nValues 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__getContentClearCodeResponse
{
public:
    ns1__ArrayOfString* getContentClearCodeResult 0;
};
int __ns1__getContentClearCode(_ns1__getContentClearCode* ns1__getContentClearCode, _ns1__getContentClearCodeResponse& ns1__getContentClearCodeResponse);

class _ns1__getRecordOfDataTrackingTable
{
public:
    int DataTrackingID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__getRecordOfDataTrackingTableResponse
{
public:
    // One record as a list of texts without the names of its columns. Read it by position, after
    // checking that the list is as long as expected.
    ns1__ArrayOfString* getRecordOfDataTrackingTableResult 0;
};
int __ns1__getRecordOfDataTrackingTable(_ns1__getRecordOfDataTrackingTable* ns1__getRecordOfDataTrackingTable, _ns1__getRecordOfDataTrackingTableResponse& ns1__getRecordOfDataTrackingTableResponse);

// Names the data to undo by a DataTrackingID, the kind of key that the grid uploads take. The
// reply is a bool, without a row count or an error text.
class _ns1__Rollback
{
public:
    int DataTrackingID 1;
    char* comments 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__RollbackResponse
{
public:
    bool RollbackResult 1;
};
int __ns1__Rollback(_ns1__Rollback* ns1__Rollback, _ns1__RollbackResponse& ns1__RollbackResponse);

class _ns1__ImportWell35
{
public:
    // Three separate texts in one request, so the three parts of a well import succeed or fail
    // under one executionResult. That result does not say in a member of its own which part caused
    // a failure.
    char* wellsitefile 0;
    char* wellfile 0;
    char* referencepointfile 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportWell35Response
{
public:
    ns1__executionResult* ImportWell35Result 0;
};
int __ns1__ImportWell35(_ns1__ImportWell35* ns1__ImportWell35, _ns1__ImportWell35Response& ns1__ImportWell35Response);

class _ns1__ImportWellAlias
{
public:
    // The single-file imports that follow have this same pattern: one text, the credentials and
    // the database. They differ in the name of the first member, so a filled request cannot be
    // reused for another kind of import.
    char* wellaliasfile 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportWellAliasResponse
{
public:
    ns1__executionResult* ImportWellAliasResult 0;
};
int __ns1__ImportWellAlias(_ns1__ImportWellAlias* ns1__ImportWellAlias, _ns1__ImportWellAliasResponse& ns1__ImportWellAliasResponse);

class _ns1__ImportWellCasing2
{
public:
    char* wellcasingfile 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportWellCasing2Response
{
public:
    // The result member carries the full operation name with its number, ImportWellCasing2Result.
    // A mismatch between the two names would leave the pointer null after an otherwise normal
    // reply.
    ns1__executionResult* ImportWellCasing2Result 0;
};
int __ns1__ImportWellCasing2(_ns1__ImportWellCasing2* ns1__ImportWellCasing2, _ns1__ImportWellCasing2Response& ns1__ImportWellCasing2Response);

class _ns1__ImportWellEfficiency2
{
public:
    char* wellefficiencyfile 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportWellEfficiency2Response
{
public:
    ns1__executionResult* ImportWellEfficiency2Result 0;
};
int __ns1__ImportWellEfficiency2(_ns1__ImportWellEfficiency2* ns1__ImportWellEfficiency2, _ns1__ImportWellEfficiency2Response& ns1__ImportWellEfficiency2Response);

class _ns1__ImportWellsiteLithology
{
public:
    char* wellsitelithologyfile 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportWellsiteLithologyResponse
{
public:
    ns1__executionResult* ImportWellsiteLithologyResult 0;
};
int __ns1__ImportWellsiteLithology(_ns1__ImportWellsiteLithology* ns1__ImportWellsiteLithology, _ns1__ImportWellsiteLithologyResponse& ns1__ImportWellsiteLithologyResponse);

class _ns1__ImportGeophysicalData
{
public:
    char* geophysicaldatafile 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportGeophysicalDataResponse
{
public:
    ns1__executionResult* ImportGeophysicalDataResult 0;
};
int __ns1__ImportGeophysicalData(_ns1__ImportGeophysicalData* ns1__ImportGeophysicalData, _ns1__ImportGeophysicalDataResponse& ns1__ImportGeophysicalDataResponse);

class _ns1__ImportWellProduction
{
public:
    // Each import request names its own file member; this one is short where others spell the
    // subject out. The element name comes straight from it.
    char* wpfile 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportWellProductionResponse
{
public:
    ns1__executionResult* ImportWellProductionResult 0;
};
int __ns1__ImportWellProduction(_ns1__ImportWellProduction* ns1__ImportWellProduction, _ns1__ImportWellProductionResponse& ns1__ImportWellProductionResponse);

class _ns1__ImportGroundwaterElevation2
{
public:
    char* gwlfile 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportGroundwaterElevation2Response
{
public:
    ns1__executionResult* ImportGroundwaterElevation2Result 0;
};
int __ns1__ImportGroundwaterElevation2(_ns1__ImportGroundwaterElevation2* ns1__ImportGroundwaterElevation2, _ns1__ImportGroundwaterElevation2Response& ns1__ImportGroundwaterElevation2Response);

class _ns1__ImportGroundwaterQuality35
{
public:
    // Samples and their results go in one request as two texts. Both are optional in the schema,
    // so a message without one of them is still well formed.
    char* samplefile 0;
    char* sampleresultfile 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportGroundwaterQuality35Response
{
public:
    ns1__executionResult* ImportGroundwaterQuality35Result 0;
};
int __ns1__ImportGroundwaterQuality35(_ns1__ImportGroundwaterQuality35* ns1__ImportGroundwaterQuality35, _ns1__ImportGroundwaterQuality35Response& ns1__ImportGroundwaterQuality35Response);

class _ns1__ImportSWStation2
{
public:
    char* swfile 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportSWStation2Response
{
public:
    ns1__executionResult* ImportSWStation2Result 0;
};
int __ns1__ImportSWStation2(_ns1__ImportSWStation2* ns1__ImportSWStation2, _ns1__ImportSWStation2Response& ns1__ImportSWStation2Response);

class _ns1__ImportFlow2
{
public:
    // Flow values and flow targets are sent together. The 2 in the operation's name is repeated in
    // its reply and its result member.
    char* flowfile 0;
    char* flowtofile 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportFlow2Response
{
public:
    ns1__executionResult* ImportFlow2Result 0;
};
int __ns1__ImportFlow2(_ns1__ImportFlow2* ns1__ImportFlow2, _ns1__ImportFlow2Response& ns1__ImportFlow2Response);

class _ns1__ImportSurfaceWaterQuality35
{
public:
    // The surface water pair of texts has the prefix sw that the groundwater request lacks. Apart
    // from that, the two requests have the same layout.
    char* swsamplefile 0;
    char* swsampleresultfile 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportSurfaceWaterQuality35Response
{
public:
    ns1__executionResult* ImportSurfaceWaterQuality35Result 0;
};
int __ns1__ImportSurfaceWaterQuality35(_ns1__ImportSurfaceWaterQuality35* ns1__ImportSurfaceWaterQuality35, _ns1__ImportSurfaceWaterQuality35Response& ns1__ImportSurfaceWaterQuality35Response);

class _ns1__ImportWQStandardValue2
{
public:
    char* wqstandardvaluefilename 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportWQStandardValue2Response
{
public:
    ns1__executionResult* ImportWQStandardValue2Result 0;
};
int __ns1__ImportWQStandardValue2(_ns1__ImportWQStandardValue2* ns1__ImportWQStandardValue2, _ns1__ImportWQStandardValue2Response& ns1__ImportWQStandardValue2Response);

class _ns1__ImportEnviroStorSites
{
public:
    char* siteFilename 0;
    // The second text stands beside the site file, where the GeoTracker site import has one file
    // alone.
    char* lookupFilename 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportEnviroStorSitesResponse
{
public:
    ns1__executionResult* ImportEnviroStorSitesResult 0;
};
int __ns1__ImportEnviroStorSites(_ns1__ImportEnviroStorSites* ns1__ImportEnviroStorSites, _ns1__ImportEnviroStorSitesResponse& ns1__ImportEnviroStorSitesResponse);

class _ns1__ImportGeoTracker3Sites
{
public:
    char* siteFilename 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportGeoTracker3SitesResponse
{
public:
    ns1__executionResult* ImportGeoTracker3SitesResult 0;
};
int __ns1__ImportGeoTracker3Sites(_ns1__ImportGeoTracker3Sites* ns1__ImportGeoTracker3Sites, _ns1__ImportGeoTracker3SitesResponse& ns1__ImportGeoTracker3SitesResponse);

class _ns1__ImportGeoTracker3SampleResult
{
public:
    char* edfFilename 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportGeoTracker3SampleResultResponse
{
public:
    // Result appears twice because the operation's name already ends in Result and the suffix is
    // added to it.
    ns1__executionResult* ImportGeoTracker3SampleResultResult 0;
};
int __ns1__ImportGeoTracker3SampleResult(_ns1__ImportGeoTracker3SampleResult* ns1__ImportGeoTracker3SampleResult, _ns1__ImportGeoTracker3SampleResultResponse& ns1__ImportGeoTracker3SampleResultResponse);

class _ns1__ImportGeoTracker3GeoTrackerWell
{
public:
    // Mixed capitals within the name are part of the element and must be copied exactly, as for
    // the other GeoTracker file members.
    char* GeoTrackerwellFilename 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportGeoTracker3GeoTrackerWellResponse
{
public:
    ns1__executionResult* ImportGeoTracker3GeoTrackerWellResult 0;
};
int __ns1__ImportGeoTracker3GeoTrackerWell(_ns1__ImportGeoTracker3GeoTrackerWell* ns1__ImportGeoTracker3GeoTrackerWell, _ns1__ImportGeoTracker3GeoTrackerWellResponse& ns1__ImportGeoTracker3GeoTrackerWellResponse);

class _ns1__ImportGeoTracker3GWElevation
{
public:
    char* gwelevationFilename 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportGeoTracker3GWElevationResponse
{
public:
    ns1__executionResult* ImportGeoTracker3GWElevationResult 0;
};
int __ns1__ImportGeoTracker3GWElevation(_ns1__ImportGeoTracker3GWElevation* ns1__ImportGeoTracker3GWElevation, _ns1__ImportGeoTracker3GWElevationResponse& ns1__ImportGeoTracker3GWElevationResponse);

class _ns1__ImportGeoTracker3GeoZ
{
public:
    char* geozFilename 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportGeoTracker3GeoZResponse
{
public:
    // Whatever kind of file was imported, the answer has the same type, so one routine can check
    // the flag, the rows and the error text.
    ns1__executionResult* ImportGeoTracker3GeoZResult 0;
};
int __ns1__ImportGeoTracker3GeoZ(_ns1__ImportGeoTracker3GeoZ* ns1__ImportGeoTracker3GeoZ, _ns1__ImportGeoTracker3GeoZResponse& ns1__ImportGeoTracker3GeoZResponse);

class _ns1__ImportGeoTracker3PermittedUST
{
public:
    char* permittedustFilename 0;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__ImportGeoTracker3PermittedUSTResponse
{
public:
    ns1__executionResult* ImportGeoTracker3PermittedUSTResult 0;
};
int __ns1__ImportGeoTracker3PermittedUST(_ns1__ImportGeoTracker3PermittedUST* ns1__ImportGeoTracker3PermittedUST, _ns1__ImportGeoTracker3PermittedUSTResponse& ns1__ImportGeoTracker3PermittedUSTResponse);

// Same members as the Nexrad and rectilinear grid uploads. GridTypeID and DataTrackingID are both
// ints standing side by side, so take care not to exchange them.
class _ns1__UploadASCIIGridFile
{
public:
    int DataTrackingID 1;
    int GridTypeID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__UploadASCIIGridFileResponse
{
public:
    ns1__UploadASCIIGridResult* UploadASCIIGridFileResult 0;
};
// Its result type is its own and not executionResult. It adds reportingMessage, which code written
// for the Import operations would not look at.
int __ns1__UploadASCIIGridFile(_ns1__UploadASCIIGridFile* ns1__UploadASCIIGridFile, _ns1__UploadASCIIGridFileResponse& ns1__UploadASCIIGridFileResponse);

class _ns1__UploadRectilinearGridFile
{
public:
    int DataTrackingID 1;
    int GridTypeID 1;
    char* UserName 0;
    char* Password 0;
    int UserID 1;
    char* databaseName 0;
};
class _ns1__UploadRectilinearGridFileResponse
{
public:
    // Points to a type of its own although its members match those of the ASCII result. Code that
    // handles both needs a template or two overloads, since the pointers do not convert into one
    // another.
    ns1__UploadRectilinearGridResult* UploadRectilinearGridFileResult 0;
};
int __ns1__UploadRectilinearGridFile(_ns1__UploadRectilinearGridFile* ns1__UploadRectilinearGridFile, _ns1__UploadRectilinearGridFileResponse& ns1__UploadRectilinearGridFileResponse);
