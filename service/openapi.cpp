/*
 * Holds the service's OpenAPI 3.0.3 description as one raw string literal and hands it out
 * unchanged through OpenApiDocument. The document puts the bearer scheme in its top-level security
 * list, so every path inherits it. Reusable pieces live under components: the ip path parameter,
 * the schemas, and the named responses that each path cites by $ref. The Configuration schema sets
 * additionalProperties to false and builds its per-input arrays from the shared Four schema. Four
 * is an array of exactly four integers from 0 to 255. The responses map each write's status to its
 * outcome: 200 accepted, 409 refused, 504 no answer. They also give 429 and 503 with Retry-After
 * for full queues, and 401, 403 and 421 for the request guard.
 */
#include "service/openapi.h"

namespace kx::service {
namespace {

// Written by hand for the people and tools that read it; a test holds the served routes to
// it in both directions.
constexpr std::string_view kDocument = R"json({
  "openapi": "3.0.3",
  "info": {
    "title": "kx7214d",
    "version": "1",
    "description": "Drives KX7214 multiviewers from automation. Every write answers with the device's outcome, and its status says the same: 200 accepted, 409 refused, 504 no answer. JSON bodies are sent with Content-Type: application/json. When the service was started with a token file, every request carries Authorization: Bearer <token>. Requests from web pages (with an Origin header) are answered only for the service's own origin and those given with --allow-origin; the Host must be an address, localhost or a name given with --host."
  },
  "components": {
    "securitySchemes": {"bearer": {"type": "http", "scheme": "bearer"}},
    "parameters": {
      "ip": {"name": "ip", "in": "path", "required": true, "description": "the device's dotted address", "schema": {"type": "string"}, "example": "127.0.0.2"}
    },
    "schemas": {
      "Error": {"type": "object", "required": ["error"], "properties": {"error": {"type": "string"}}},
      "WriteResult": {
        "type": "object", "required": ["outcome", "status", "ms"],
        "properties": {
          "outcome": {"type": "string", "enum": ["accepted", "refused", "no answer"]},
          "status": {"type": "integer", "description": "the acknowledgement's status byte; 0 when accepted"},
          "ms": {"type": "integer", "description": "milliseconds from the request to the device's answer or its deadline"}
        }
      },
      "Device": {
        "type": "object",
        "properties": {
          "index": {"type": "integer"}, "text": {"type": "string", "example": "TRQ-9_127.0.0.2"},
          "ip": {"type": "string"}, "dev_type": {"type": "integer"}, "dev_addr": {"type": "integer"},
          "name": {"type": "string", "nullable": true, "description": "from the last read; null before one"},
          "firmware": {"type": "string", "nullable": true, "example": "Ver 1.6.2.3"},
          "online": {"type": "boolean", "description": "false after two watch reads in a row without an answer, and for a listed device that has not answered yet"},
          "last_seen": {"type": "string", "format": "date-time", "nullable": true, "description": "the device's last answer of any kind"},
          "origin": {"type": "string", "enum": ["search", "list", "request"], "description": "found by a search, named with --to or --devices-file, or named by a request or the mapping"}
        }
      },
      "TslDisplay": {
        "type": "object",
        "properties": {
          "tsl": {"type": "object", "description": "{\"screen\", \"index\"} of a v5.0 display or {\"address\"} of a v3.1 one"},
          "device": {"type": "string"}, "line": {"type": "integer", "minimum": 0, "maximum": 3},
          "label": {"type": "string", "nullable": true}, "tally": {"type": "string", "enum": ["off", "red", "green", "amber"], "nullable": true},
          "sender": {"type": "string", "nullable": true}, "time": {"type": "string", "format": "date-time", "nullable": true}
        }
      },
      "Four": {"type": "array", "minItems": 4, "maxItems": 4, "items": {"type": "integer", "minimum": 0, "maximum": 255}},
      "Configuration": {
        "type": "object", "additionalProperties": false,
        "description": "The configuration as a read gives it. Sent to apply, the keys given replace the device's values and the others stay; firmware_version, control_mode, output_status and auto_or_manual_status only report the device.",
        "properties": {
          "auto_or_manual_status": {"type": "integer"}, "firmware_version": {"type": "string"},
          "output_format": {"type": "integer", "minimum": 0, "maximum": 10},
          "border_color": {"type": "integer", "minimum": 0, "maximum": 3},
          "border_enable": {"type": "integer", "minimum": 0, "maximum": 1},
          "output_layout": {"type": "integer", "minimum": 0, "maximum": 15},
          "umd_enable": {"$ref": "#/components/schemas/Four"}, "umd_postion": {"$ref": "#/components/schemas/Four"},
          "umd_text_color": {"$ref": "#/components/schemas/Four"}, "umd_back_color": {"$ref": "#/components/schemas/Four"},
          "audio_enable": {"$ref": "#/components/schemas/Four"}, "audio_postion": {"$ref": "#/components/schemas/Four"},
          "audio_transparency": {"$ref": "#/components/schemas/Four"}, "audio_combination": {"$ref": "#/components/schemas/Four"},
          "audio_in_ch": {"$ref": "#/components/schemas/Four"},
          "input_enable": {"$ref": "#/components/schemas/Four"}, "input_postion": {"$ref": "#/components/schemas/Four"},
          "input_text_color": {"$ref": "#/components/schemas/Four"}, "input_back_color": {"$ref": "#/components/schemas/Four"},
          "device_name": {"type": "string", "maxLength": 16},
          "umd_text": {"type": "array", "minItems": 4, "maxItems": 4, "items": {"type": "string", "maxLength": 16}},
          "control_mode": {"type": "integer"}, "output_status": {"type": "string"}
        }
      }
    },
    "responses": {
      "Written": {"description": "the device accepted it", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/WriteResult"}}}},
      "BadRequest": {"description": "malformed body, unknown key or a value the device does not take", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "Unauthorized": {"description": "missing or wrong bearer token", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "NotFound": {"description": "no device answers at this address, or no such field, line or slot", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "TooLarge": {"description": "the body is larger than 64 KiB", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "Busy": {"description": "the device's queue is full; see Retry-After", "headers": {"Retry-After": {"schema": {"type": "integer"}}}, "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "Refused": {"description": "the device refused the write (not under PC control, or it does not take the value)", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/WriteResult"}}}},
      "NoAnswer": {"description": "the device did not answer before the command's deadline", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/WriteResult"}}}},
      "Unavailable": {"description": "not sent: port 7000 is in use by another program, or too many requests wait (see Retry-After)", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "WrongType": {"description": "the body is not labelled Content-Type: application/json", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "Forbidden": {"description": "a web page whose origin is not allowed (--allow-origin)", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "Misdirected": {"description": "the Host is not served: not an address, localhost or a --host name", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}}
    }
  },
  "security": [{"bearer": []}],
  "paths": {
    "/api/v1/openapi.json": {
      "get": {"summary": "this document", "responses": {"200": {"description": "the document"}, "401": {"$ref": "#/components/responses/Unauthorized"}, "403": {"$ref": "#/components/responses/Forbidden"}, "421": {"$ref": "#/components/responses/Misdirected"}}}
    },
    "/api/v1/devices": {
      "get": {
        "summary": "the device table: what the searches found, what --to and --devices-file name, and what requests and the mapping named, in the order they became known (refresh=1 searches again first)",
        "parameters": [{"name": "refresh", "in": "query", "required": false, "schema": {"type": "integer", "enum": [0, 1]}, "example": 1}],
        "responses": {"200": {"description": "the device list", "content": {"application/json": {"schema": {"type": "array", "items": {"$ref": "#/components/schemas/Device"}}}}}, "401": {"$ref": "#/components/responses/Unauthorized"}, "403": {"$ref": "#/components/responses/Forbidden"}, "421": {"$ref": "#/components/responses/Misdirected"}}
      }
    },
    "/api/v1/devices/{ip}": {
      "get": {
        "summary": "the device's configuration, read from it now (cached=1: as last read, with the accepted writes since, without asking the device)",
        "parameters": [{"$ref": "#/components/parameters/ip"}, {"name": "cached", "in": "query", "required": false, "schema": {"type": "integer", "enum": [0, 1]}, "example": 1}],
        "responses": {
          "200": {"description": "the configuration", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Configuration"}}}},
          "400": {"$ref": "#/components/responses/BadRequest"}, "401": {"$ref": "#/components/responses/Unauthorized"}, "403": {"$ref": "#/components/responses/Forbidden"}, "421": {"$ref": "#/components/responses/Misdirected"},
          "404": {"description": "no device answers at this address; with cached=1, the device has not been read yet", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}}, "429": {"$ref": "#/components/responses/Busy"}, "503": {"$ref": "#/components/responses/Unavailable"},
          "504": {"description": "the device did not answer the read", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}}
        }
      }
    },
    "/api/v1/tsl": {
      "get": {
        "summary": "the mapping's displays with the label and tally a TSL sender last set on each (an empty list without a mapping)",
        "responses": {"200": {"description": "the displays", "content": {"application/json": {"schema": {"type": "object", "properties": {"displays": {"type": "array", "items": {"$ref": "#/components/schemas/TslDisplay"}}}}}}}, "401": {"$ref": "#/components/responses/Unauthorized"}, "403": {"$ref": "#/components/responses/Forbidden"}, "421": {"$ref": "#/components/responses/Misdirected"}}
      }
    },
    "/api/v1/devices/{ip}/settings/{field}": {
      "put": {
        "summary": "one setting; per-input fields also name the line",
        "parameters": [{"$ref": "#/components/parameters/ip"},
          {"name": "field", "in": "path", "required": true, "description": "a field name of kx7214ctl set", "schema": {"type": "string", "enum": ["output_format", "border_color", "output_layout", "border_enable", "umd_enable", "umd_postion", "umd_text_color", "umd_back_color", "audio_enable", "audio_postion", "audio_transparency", "audio_combination", "audio_in_ch", "input_enable", "input_text_color", "input_back_color", "input_postion"]}, "example": "output_layout"}],
        "requestBody": {"required": true, "content": {"application/json": {"schema": {"type": "object", "required": ["value"], "additionalProperties": false, "properties": {"value": {"type": "integer", "minimum": 0}, "line": {"type": "integer", "minimum": 0, "maximum": 3}}}, "example": {"value": 12}}}},
        "responses": {"200": {"$ref": "#/components/responses/Written"}, "400": {"$ref": "#/components/responses/BadRequest"}, "401": {"$ref": "#/components/responses/Unauthorized"}, "403": {"$ref": "#/components/responses/Forbidden"}, "421": {"$ref": "#/components/responses/Misdirected"}, "404": {"$ref": "#/components/responses/NotFound"}, "413": {"$ref": "#/components/responses/TooLarge"}, "429": {"$ref": "#/components/responses/Busy"}, "409": {"$ref": "#/components/responses/Refused"}, "503": {"$ref": "#/components/responses/Unavailable"}, "504": {"$ref": "#/components/responses/NoAnswer"}, "415": {"$ref": "#/components/responses/WrongType"}}
      }
    },
    "/api/v1/devices/{ip}/umd/{line}/text": {
      "put": {
        "summary": "the under-monitor label text of one input",
        "parameters": [{"$ref": "#/components/parameters/ip"}, {"name": "line", "in": "path", "required": true, "schema": {"type": "integer", "minimum": 0, "maximum": 3}, "example": 0}],
        "requestBody": {"required": true, "content": {"application/json": {"schema": {"type": "object", "required": ["text"], "additionalProperties": false, "properties": {"text": {"type": "string", "maxLength": 16}}}, "example": {"text": "CAM 1"}}}},
        "responses": {"200": {"$ref": "#/components/responses/Written"}, "400": {"$ref": "#/components/responses/BadRequest"}, "401": {"$ref": "#/components/responses/Unauthorized"}, "403": {"$ref": "#/components/responses/Forbidden"}, "421": {"$ref": "#/components/responses/Misdirected"}, "404": {"$ref": "#/components/responses/NotFound"}, "413": {"$ref": "#/components/responses/TooLarge"}, "429": {"$ref": "#/components/responses/Busy"}, "409": {"$ref": "#/components/responses/Refused"}, "503": {"$ref": "#/components/responses/Unavailable"}, "504": {"$ref": "#/components/responses/NoAnswer"}, "415": {"$ref": "#/components/responses/WrongType"}}
      }
    },
    "/api/v1/devices/{ip}/name": {
      "put": {
        "summary": "the device's name",
        "parameters": [{"$ref": "#/components/parameters/ip"}],
        "requestBody": {"required": true, "content": {"application/json": {"schema": {"type": "object", "required": ["name"], "additionalProperties": false, "properties": {"name": {"type": "string", "maxLength": 16}}}, "example": {"name": "Studio-A"}}}},
        "responses": {"200": {"$ref": "#/components/responses/Written"}, "400": {"$ref": "#/components/responses/BadRequest"}, "401": {"$ref": "#/components/responses/Unauthorized"}, "403": {"$ref": "#/components/responses/Forbidden"}, "421": {"$ref": "#/components/responses/Misdirected"}, "404": {"$ref": "#/components/responses/NotFound"}, "413": {"$ref": "#/components/responses/TooLarge"}, "429": {"$ref": "#/components/responses/Busy"}, "409": {"$ref": "#/components/responses/Refused"}, "503": {"$ref": "#/components/responses/Unavailable"}, "504": {"$ref": "#/components/responses/NoAnswer"}, "415": {"$ref": "#/components/responses/WrongType"}}
      }
    },
    "/api/v1/devices/{ip}/apply": {
      "post": {
        "summary": "a whole configuration, sent in one write after the device is read",
        "parameters": [{"$ref": "#/components/parameters/ip"}],
        "requestBody": {"required": true, "content": {
          "application/json": {"schema": {"$ref": "#/components/schemas/Configuration"}, "example": {"output_layout": 12}},
          "text/plain": {"schema": {"type": "string", "description": "a settings file's text; keys it leaves out keep the device's values, and each value is checked like its JSON counterpart"}, "example": "[Page_Scale]\nOutput_Layouts=12\n"}}},
        "responses": {"200": {"$ref": "#/components/responses/Written"}, "400": {"$ref": "#/components/responses/BadRequest"}, "401": {"$ref": "#/components/responses/Unauthorized"}, "403": {"$ref": "#/components/responses/Forbidden"}, "421": {"$ref": "#/components/responses/Misdirected"}, "404": {"$ref": "#/components/responses/NotFound"}, "413": {"$ref": "#/components/responses/TooLarge"}, "429": {"$ref": "#/components/responses/Busy"}, "409": {"$ref": "#/components/responses/Refused"}, "503": {"$ref": "#/components/responses/Unavailable"}, "504": {"$ref": "#/components/responses/NoAnswer"}, "415": {"$ref": "#/components/responses/WrongType"}}
      }
    },
    "/api/v1/devices/{ip}/custom/{slot}": {
      "post": {
        "summary": "stores the device's current configuration in its custom slot 1 or 2",
        "parameters": [{"$ref": "#/components/parameters/ip"}, {"name": "slot", "in": "path", "required": true, "schema": {"type": "integer", "enum": [1, 2]}, "example": 1}],
        "responses": {"200": {"$ref": "#/components/responses/Written"}, "401": {"$ref": "#/components/responses/Unauthorized"}, "403": {"$ref": "#/components/responses/Forbidden"}, "421": {"$ref": "#/components/responses/Misdirected"}, "404": {"$ref": "#/components/responses/NotFound"}, "429": {"$ref": "#/components/responses/Busy"}, "409": {"$ref": "#/components/responses/Refused"}, "503": {"$ref": "#/components/responses/Unavailable"}, "504": {"$ref": "#/components/responses/NoAnswer"}}
      }
    },
    "/api/v1/devices/{ip}/network": {
      "put": {
        "summary": "the device's address, mask and gateway",
        "parameters": [{"$ref": "#/components/parameters/ip"}],
        "requestBody": {"required": true, "content": {"application/json": {"schema": {"type": "object", "required": ["ip", "mask", "gateway"], "additionalProperties": false, "properties": {"ip": {"type": "string"}, "mask": {"type": "string"}, "gateway": {"type": "string"}}}, "example": {"ip": "127.0.0.2", "mask": "255.0.0.0", "gateway": "127.0.0.1"}}}},
        "responses": {"200": {"$ref": "#/components/responses/Written"}, "400": {"$ref": "#/components/responses/BadRequest"}, "401": {"$ref": "#/components/responses/Unauthorized"}, "403": {"$ref": "#/components/responses/Forbidden"}, "421": {"$ref": "#/components/responses/Misdirected"}, "404": {"$ref": "#/components/responses/NotFound"}, "413": {"$ref": "#/components/responses/TooLarge"}, "429": {"$ref": "#/components/responses/Busy"}, "409": {"$ref": "#/components/responses/Refused"}, "503": {"$ref": "#/components/responses/Unavailable"}, "504": {"$ref": "#/components/responses/NoAnswer"}, "415": {"$ref": "#/components/responses/WrongType"}}
      }
    },
    "/api/v1/events": {
      "get": {
        "summary": "live events as Server-Sent Events, until the client leaves",
        "description": "Each event is 'id: N', 'event: TYPE' (device, config, outcome, tally or label) and 'data: JSON' on one line each, then an empty line; ': keep-alive' comes every 15 s. With Last-Event-ID the kept events after that id (of the last 1,000) come first; 0 asks for all of them. A client that lets more than 1 MiB of events wait, or takes no byte for 10 s, is closed. At most 32 clients at once.",
        "parameters": [{"name": "Last-Event-ID", "in": "header", "required": false, "schema": {"type": "integer", "minimum": 0}, "example": 0}],
        "responses": {
          "200": {"description": "the stream; it has no length and ends with the connection", "headers": {"Cache-Control": {"schema": {"type": "string", "enum": ["no-store"]}}}, "content": {"text/event-stream": {"schema": {"type": "string"}, "example": "id: 42\nevent: device\ndata: {\"event\":\"offline\",\"device\":\"127.0.0.2\",\"list_text\":\"TRQ-9_127.0.0.2\",\"name\":\"Studio-A\",\"time\":\"2026-12-13T14:00:00.123Z\"}\n\n"}}},
          "401": {"$ref": "#/components/responses/Unauthorized"}, "403": {"$ref": "#/components/responses/Forbidden"}, "421": {"$ref": "#/components/responses/Misdirected"},
          "503": {"description": "32 clients follow the events already; see Retry-After", "headers": {"Retry-After": {"schema": {"type": "integer"}}}, "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}}
        }
      }
    },
    "/metrics": {
      "get": {
        "summary": "the service's counters and gauges for Prometheus",
        "responses": {
          "200": {"description": "Prometheus text format 0.0.4: kx7214_device_up, kx7214_device_last_seen_timestamp_seconds, kx7214_exchanges_total, kx7214_exchange_duration_seconds, kx7214_config_changes_total, kx7214_tsl_messages_total, kx7214_tsl_dropped_total, kx7214_http_requests_total, kx7214_event_clients", "content": {"text/plain; version=0.0.4; charset=utf-8": {"schema": {"type": "string"}}}},
          "401": {"$ref": "#/components/responses/Unauthorized"}, "403": {"$ref": "#/components/responses/Forbidden"}, "421": {"$ref": "#/components/responses/Misdirected"}
        }
      }
    }
  }
})json";

} // namespace

// Returns a view of the literal instead of building a string, so no call allocates and each call
// gives the same bytes. The literal has static storage duration, so callers may keep the view for
// the whole run. The json( … )json delimiters let the text hold quotes and backslashes as written.
// Sequences such as \" inside the descriptions therefore reach the reader as JSON escapes, not C++
// ones. Any edit must still leave valid JSON, because the text is served exactly as it stands
// here.
std::string_view OpenApiDocument() {
    return kDocument;
}

} // namespace kx::service
